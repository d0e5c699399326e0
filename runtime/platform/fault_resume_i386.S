// fault_resume: where the exception filter resumes a faulting thread, with the faulting context
// otherwise unchanged, so EBP holds the faulting routine's frame record. A stack overflow leaves
// too little room on the faulting stack to report from, so this first moves to a reserve stack
// of its own; the back trace still reads the faulting stack.
        .bss
        .balign 16
reserve_stack:
        .space  65536
reserve_stack_top:

        .text
        .globl  _fault_resume
_fault_resume:
        movl    $reserve_stack_top, %esp
        subl    $12, %esp       // keeps the stack 16-byte aligned at the call
        pushl   %ebp
        call    _gridsmooth_raise_from_fault_resume
        ud2                     // the raise never returns
