// The floating-point environment at the terminal boundary. A host may call a
// formula with exceptions unmasked, another rounding mode, or flush-to-zero
// and denormals-are-zero set; the formulas must neither trap nor change a bit
// because of it, and the host must get its own state back unchanged.
//
// FpBoundaryGuard saves the host's state when it is made, switches to the
// default environment (every exception masked, round to nearest, no FTZ, no
// DAZ) and, when it goes away, restores the host's state exactly: that drops
// every flag the formula raised and keeps the ones the host had.
//
// Cost: MXCSR is read on entry and loaded only if the host's control bits are
// not the default ones; on exit it is loaded back unconditionally, which is
// cheaper than reading it again to see whether a flag was raised. The x87
// environment (32-bit x86; far slower to store and load) is stored on entry
// and loaded back only when the host's control word was not the default one
// or its status word changed.
//
// The guard orders the formula's arithmetic only because the formulas are
// defined in other translation units: compilers do not order floating-point
// operations against control-register writes. The module must therefore not
// be built with link-time optimisation, which could inline a formula into its
// entry point and move its arithmetic across the guard.
#pragma once

#include <cstdint>

#include "plugin/fp_control.h"

namespace swingkit {
namespace fp {

// MXCSR of the default environment: all six exceptions masked (bits 7-12),
// round to nearest (bits 13-14 clear), FTZ (bit 15) and DAZ (bit 6) clear.
constexpr uint32_t kDefaultMxcsr = 0x1F80u;
// Every MXCSR bit but the six exception flags.
constexpr uint32_t kMxcsrControlBits = 0xFFC0u;

}  // namespace fp

class FpBoundaryGuard {
public:
    FpBoundaryGuard() noexcept : hostMxcsr_(fp::ReadMxcsr()) {
        if ((hostMxcsr_ & fp::kMxcsrControlBits) != fp::kDefaultMxcsr) {
            fp::WriteMxcsr(fp::kDefaultMxcsr);
        }
#if SWINGKIT_FP_X87
        EnterX87();
#endif
    }

    ~FpBoundaryGuard() {
#if SWINGKIT_FP_X87
        LeaveX87();
#endif
        fp::WriteMxcsr(hostMxcsr_);
    }

    FpBoundaryGuard(const FpBoundaryGuard&) = delete;
    FpBoundaryGuard& operator=(const FpBoundaryGuard&) = delete;

private:
    uint32_t hostMxcsr_;

#if SWINGKIT_FP_X87_GCC
    fp::X87State hostX87_;
    bool x87Switched_ = false;

    // fnstenv has masked every x87 exception already; the environment is
    // loaded only when the host's control word differs from the default.
    void EnterX87() noexcept {
        fp::SaveX87(hostX87_);
        if ((hostX87_.control & fp::kX87ControlBits) !=
            (fp::kDefaultX87Control & fp::kX87ControlBits)) {
            fp::X87State ours = hostX87_;
            ours.control = fp::kDefaultX87Control;
            fp::LoadX87(ours);
            x87Switched_ = true;
        }
    }

    // Loading the saved environment restores the host's control word and its
    // status flags; skipped when neither can have changed.
    void LeaveX87() noexcept {
        if (x87Switched_ || fp::X87Status() != hostX87_.status) fp::LoadX87(hostX87_);
    }
#elif SWINGKIT_FP_X87_MSVC
    fp::X87State hostX87_{};

    void EnterX87() noexcept {
        fp::SaveX87(hostX87_);
        fp::LoadDefaultX87();
    }

    void LeaveX87() noexcept { fp::LoadX87(hostX87_); }
#endif
};

}  // namespace swingkit
