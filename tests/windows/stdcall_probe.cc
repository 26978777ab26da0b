#include "stdcall_probe.h"

namespace {

// Filled by the assembly below.
struct ProbeState {
  uint32_t stack_before;  // in: unused; out: stack pointer delta
  uint32_t ebx, esi, edi;
};

}  // namespace

// uint32_t TalvexProbeCall(const void* function, const uint32_t* args,
//                          uint32_t count, ProbeState* state)
// The callee-saved registers hold marker values across the call.
extern "C" uint32_t TalvexProbeCall(const void* function, const uint32_t* args, uint32_t count,
                                    ProbeState* state);

__asm__(
    ".text\n"
    ".globl _TalvexProbeCall\n"
    "_TalvexProbeCall:\n"
    "  pushl %ebp\n"
    "  movl %esp, %ebp\n"
    "  pushl %ebx\n"
    "  pushl %esi\n"
    "  pushl %edi\n"
    "  movl 20(%ebp), %edx\n"  // state
    "  movl %esp, 0(%edx)\n"   // stack pointer before the arguments
    "  movl 12(%ebp), %esi\n"  // args
    "  movl 16(%ebp), %ecx\n"  // count
    "1:\n"
    "  testl %ecx, %ecx\n"
    "  jz 2f\n"
    "  decl %ecx\n"
    "  pushl (%esi,%ecx,4)\n"
    "  jmp 1b\n"
    "2:\n"
    "  movl 8(%ebp), %eax\n"
    "  movl $0x5EB05EB0, %ebx\n"
    "  movl $0x51515151, %esi\n"
    "  movl $0xD1D1D1D1, %edi\n"
    "  call *%eax\n"
    "  movl 20(%ebp), %edx\n"
    "  movl %esp, %ecx\n"
    "  subl 0(%edx), %ecx\n"
    "  movl %ecx, 0(%edx)\n"
    "  movl %ebx, 4(%edx)\n"
    "  movl %esi, 8(%edx)\n"
    "  movl %edi, 12(%edx)\n"
    "  leal -12(%ebp), %esp\n"
    "  popl %edi\n"
    "  popl %esi\n"
    "  popl %ebx\n"
    "  popl %ebp\n"
    "  ret\n");

uint32_t CallStdcall(const void* function, const uint32_t* args, uint32_t count,
                     StdcallCheck* check) {
  ProbeState state = {};
  uint32_t result = TalvexProbeCall(function, args, count, &state);
  check->stack_delta = static_cast<int32_t>(state.stack_before);
  check->registers_kept =
      state.ebx == 0x5EB05EB0u && state.esi == 0x51515151u && state.edi == 0xD1D1D1D1u;
  return result;
}
