#pragma once

namespace platform {

// Size of the primary screen in pixels; tests set a width of their own.
int screenWidth();
int screenHeight();
// Height of the panel at the bottom of the screen (0 when there is none).
int bottomPanelHeight();
void setScreenWidthForTesting(int width);

} // namespace platform
