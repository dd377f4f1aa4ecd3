#pragma once

// Registers the program's images. Needed once before any window is made, since the images live in
// a static library whose registration the linker would otherwise leave out.
void InitAppResources();
