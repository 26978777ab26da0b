// Calls a function through the 32-bit Windows standard calling convention
// and checks that it kept it: the callee must remove its arguments from the
// stack (so the stack pointer after the call is where it was before the
// arguments were pushed) and must keep EBX, ESI, EDI and EBP. A caller
// that gets this wrong from the compiler's view cannot see it, because the
// compiler restores its own stack frame; the probe pushes the arguments
// itself and measures.
#ifndef TALVEX_TESTS_WINDOWS_STDCALL_PROBE_H_
#define TALVEX_TESTS_WINDOWS_STDCALL_PROBE_H_

#include <cstdint>

struct StdcallCheck {
  int32_t stack_delta = 0;  // bytes the stack pointer moved over the call
  bool registers_kept = false;
};

// Pushes args[count-1] .. args[0], calls `function`, returns its EAX.
uint32_t CallStdcall(const void* function, const uint32_t* args, uint32_t count,
                     StdcallCheck* check);

#endif  // TALVEX_TESTS_WINDOWS_STDCALL_PROBE_H_
