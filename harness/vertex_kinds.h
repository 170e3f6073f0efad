// Vertex kinds as words, for messages and test output.
#pragma once

#include <ostream>

#include <swingkit/swingkit.h>

namespace swingkit {

inline const char* KindName(VertexKind kind) {
    switch (kind) {
        case VertexKind::None: return "none";
        case VertexKind::Top: return "top";
        case VertexKind::Bottom: return "bottom";
    }
    return "invalid";
}

// Found by argument-dependent lookup, so test frameworks print kinds by name.
inline std::ostream& operator<<(std::ostream& os, VertexKind kind) { return os << KindName(kind); }

}  // namespace swingkit
