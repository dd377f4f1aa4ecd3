#pragma once

class CMusicSymbol;

// Fills the mark points of a tie or run-of-three mark (categories 7, 8, 19, 21) with the closed arc
// outline drawn between its x and end x at its y. Does nothing for a symbol without a points buffer.
void ComputeTieArc(CMusicSymbol& symbol);
