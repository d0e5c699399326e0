// gridsmooth_enter_main_body(): calls `main_body` with EBP cleared, so its frame record holds a
// null link.
        .text
        .globl  _gridsmooth_enter_main_body
_gridsmooth_enter_main_body:
        xorl    %ebp, %ebp
        andl    $-16, %esp
        call    _main_body
        ud2                     // main_body never returns
