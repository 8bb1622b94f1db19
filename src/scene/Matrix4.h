#pragma once
// A 4×4 matrix in the row-vector convention (a point is a row vector multiplied on the left, so
// translation sits in the last row). The default is the identity.
struct Matrix4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};
