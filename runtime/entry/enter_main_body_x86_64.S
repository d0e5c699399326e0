// gridsmooth_enter_main_body(stack_top): runs `main_body` on the stack that ends at stack_top
// (16-byte aligned), or on the current stack when stack_top is null, with the frame pointer
// cleared so its frame record holds a null link.
// cet.h marks the object fit for IBT and shadow stacks when the build asks for them
// (-fcf-protection): without that note the linker drops the marking of the whole executable.
#include <cet.h>
        .text
        .globl  gridsmooth_enter_main_body
        .type   gridsmooth_enter_main_body, @function
gridsmooth_enter_main_body:
        .cfi_startproc
        _CET_ENDBR
        .cfi_undefined rip
        testq   %rdi, %rdi
        jz      1f
        movq    %rdi, %rsp
#ifdef __SANITIZE_ADDRESS__
        call    gridsmooth_main_stack_entered
#endif
1:
        andq    $-16, %rsp
        xorl    %ebp, %ebp
        call    main_body
        ud2                     // main_body never returns
        .cfi_endproc
        .size   gridsmooth_enter_main_body, . - gridsmooth_enter_main_body

        .section .note.GNU-stack, "", @progbits
