// Access to the floating-point control registers, one branch per compiler.
// MXCSR through the SSE intrinsics every x86 compiler offers. The x87 state
// (32-bit x86 only) through GCC's environment builtins, which store and load
// the whole 28-byte environment and import nothing, or through the runtime's
// __control87_2 on MSVC, which reads and writes the x87 control word alone.
// No inline assembly.
#pragma once

#include <cstdint>
#include <xmmintrin.h>

#if defined(__i386__) || defined(_M_IX86)
#define SWINGKIT_FP_X87 1
#if defined(_MSC_VER) && !defined(__clang__)
#include <float.h>
#define SWINGKIT_FP_X87_MSVC 1
#elif defined(__GNUC__) && !defined(__clang__)
#define SWINGKIT_FP_X87_GCC 1
#else
#error "no way to save the x87 control word with this compiler"
#endif
#elif !defined(__x86_64__) && !defined(_M_X64)
#error "the floating-point boundary supports x86 and x86-64 only"
#endif

namespace swingkit::fp {

inline uint32_t ReadMxcsr() noexcept { return _mm_getcsr(); }
inline void WriteMxcsr(uint32_t value) noexcept { _mm_setcsr(value); }

#if SWINGKIT_FP_X87
// x87 control word of the default environment, the one every Windows thread
// starts with: all exceptions masked, round to nearest, 53-bit precision.
constexpr uint16_t kDefaultX87Control = 0x027Fu;
// The control word bits that matter: exception masks, precision, rounding.
constexpr uint16_t kX87ControlBits = 0x0F3Fu;
#endif

#if SWINGKIT_FP_X87_GCC
// The environment as fnstenv stores it in 32-bit protected mode.
struct X87State {
    uint16_t control, reserved0;
    uint16_t status, reserved1;
    uint16_t tags, reserved2;
    uint32_t instruction;
    uint16_t codeSegment, opcode;
    uint32_t operand;
    uint16_t dataSegment, reserved3;
};
static_assert(sizeof(X87State) == 28, "fnstenv stores 28 bytes");

// Stores the environment; as a side effect fnstenv masks every x87 exception.
inline void SaveX87(X87State& state) noexcept { __builtin_ia32_fnstenv(&state); }
inline void LoadX87(const X87State& state) noexcept {
    __builtin_ia32_fldenv(const_cast<X87State*>(&state));
}
inline uint16_t X87Status() noexcept { return __builtin_ia32_fnstsw(); }
#elif SWINGKIT_FP_X87_MSVC
// The x87 control word only; the formulas raise no x87 flag to clear.
struct X87State {
    unsigned int control;
};
constexpr unsigned int kX87Mask = _MCW_EM | _MCW_RC | _MCW_PC | _MCW_IC;

inline void SaveX87(X87State& state) noexcept { __control87_2(0, 0, &state.control, nullptr); }
inline void LoadX87(const X87State& state) noexcept {
    unsigned int ignored = 0;
    __control87_2(state.control, kX87Mask, &ignored, nullptr);
}
inline void LoadDefaultX87() noexcept {
    unsigned int ignored = 0;
    __control87_2(_MCW_EM | _RC_NEAR | _PC_53 | _IC_AFFINE, kX87Mask, &ignored, nullptr);
}
#endif

}  // namespace swingkit::fp
