#pragma once
// Built only into the crash test's copy of the program, never into the released one.

// With the environment variable NORRIK_TEST_CHANGE_FROM naming a scene file, loads its polygons
// and lights as unsaved changes of a scene never saved. Without the variable it does nothing.
void LoadTestChangeNamedInTheEnvironment();
