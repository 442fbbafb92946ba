// The page's pointer events as the shell hands them over: six numbers each,
// [what, pointer, button, x, y, when]. What is the index of its kind here,
// and the shell's kPointer names each by the same number;
// tests/web_pointer_test.cpp reads the shell and holds the two together.
#pragma once

#include <string_view>

#include "platform/backend.h"

namespace pipelink {

struct PagePointerKind {
  std::string_view shell_name;  // its name in the shell's kPointer
  RawPointer::What what;
};

inline constexpr PagePointerKind kPagePointerKinds[] = {
    {"mouseDown", RawPointer::What::MouseDown},     {"mouseMove", RawPointer::What::MouseMove},
    {"mouseUp", RawPointer::What::MouseUp},         {"touchDown", RawPointer::What::TouchDown},
    {"touchMove", RawPointer::What::TouchMove},     {"touchUp", RawPointer::What::TouchUp},
    {"touchCancel", RawPointer::What::TouchCancel}, {"wheel", RawPointer::What::Wheel},
};
inline constexpr int kPagePointerNumbers = 6;  // numbers an event

constexpr bool IsMouse(RawPointer::What w) {
  return w == RawPointer::What::MouseDown || w == RawPointer::What::MouseMove ||
         w == RawPointer::What::MouseUp;
}

}  // namespace pipelink
