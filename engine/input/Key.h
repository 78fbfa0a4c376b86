#pragma once
// Keys by physical position: USB HID usage codes, the numbers the platform layer reports as scan
// codes. Listeners compare WindowEventListener::OnKey's argument with these.
namespace eng {

enum class Key : int {
    A = 4,
    Z = 29,
    Return = 40,
    Escape = 41,
    Backspace = 42,
    Tab = 43,
    Space = 44,
    F1 = 58,
    F2 = 59,
    F3 = 60,
    F4 = 61,
    F5 = 62,
    F6 = 63,
    F7 = 64,
    F8 = 65,
    F9 = 66,
    F10 = 67,
    F11 = 68,
    F12 = 69,
    Right = 79,
    Left = 80,
    Down = 81,
    Up = 82,
    AppBack = 270,  // the "back" key of phones and media keyboards
};

constexpr int ScanCode(Key k) { return static_cast<int>(k); }

}  // namespace eng
