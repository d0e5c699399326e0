// Where the exception filter resumes a faulting thread, with the faulting context otherwise
// unchanged, so EBP holds the faulting routine's frame record:
//   fault_resume  raises the recorded fault (gridsmooth_raise_from_fault_resume(EBP));
//   fault_end     ends a process that faulted while reporting (gridsmooth_end_from_fault_end).
// A stack overflow leaves too little room on the faulting stack, so both first move to a reserve
// stack of their own; the back trace still reads the faulting stack. A thread that faulted on
// the reserve stack (while writing a report) stays on it, below the frames of that report.
        .bss
        .balign 16
reserve_stack:
        .space  65536
reserve_stack_top:

        .text
        .globl  _fault_resume
_fault_resume:
        movl    $_gridsmooth_raise_from_fault_resume, %eax
        jmp     leave_faulting_stack

        .globl  _fault_end
_fault_end:
        movl    $_gridsmooth_end_from_fault_end, %eax

leave_faulting_stack:
        cmpl    $reserve_stack, %esp
        jbe     switch_to_reserve_stack
        cmpl    $reserve_stack_top, %esp
        jbe     call_target
switch_to_reserve_stack:
        movl    $reserve_stack_top, %esp
call_target:
        andl    $-16, %esp
        subl    $12, %esp       // keeps the stack 16-byte aligned at the call
        pushl   %ebp
        call    *%eax
        ud2                     // neither target returns
