#pragma once
// The UI root. For now it holds only the screen metrics the scenery of the
// road reads: the height-to-width ratio of the applied UI rectangle and the
// scale factor taken from it.
class UIManager
{
public:
    // Height over width of the last applied UI rectangle.
    static inline float screenRatio = 1.78f;
    // False until a rectangle has been applied; the factor is 1 until then.
    static inline bool hasScreenRatio = false;

    // By ratio r, the first matching row: r <= 1: 1.22; <= 1.34: 1.12;
    // <= 1.67: 1.02; <= 1.78: 1.0; <= 2: 0.96; <= 2.06: 0.95; else 1.0.
    static float scaleRatio();
};
