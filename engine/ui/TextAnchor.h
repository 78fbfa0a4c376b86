#pragma once
namespace eng {

/// Where text sits in its rect. Content gives the number.
enum class TextAnchor : int {
    UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
    MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
    LowerLeft = 6, LowerCenter = 7, LowerRight = 8,
};

/// 0 left, 1 centre, 2 right (out-of-range values count as upper left).
inline int HorizontalOf(TextAnchor a) {
    const int v = static_cast<int>(a);
    return v >= 0 && v <= 8 ? v % 3 : 0;
}
/// 0 top, 1 middle, 2 bottom.
inline int VerticalOf(TextAnchor a) {
    const int v = static_cast<int>(a);
    return v >= 0 && v <= 8 ? v / 3 : 0;
}

}  // namespace eng
