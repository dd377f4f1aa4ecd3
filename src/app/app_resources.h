#pragma once

// Registers the program's images. Needed once before any window is made, since the images live in
// a static library whose registration the linker would otherwise leave out.
void InitAppResources();

class QIcon;

// The program's icon and the icon of a score window, at every size the icon theme has them.
QIcon AppIcon();
QIcon ScoreIcon();
