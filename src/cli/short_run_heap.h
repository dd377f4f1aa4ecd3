#pragma once

// Backs the heap of a short run with huge pages where the system offers them on request: a book of
// tunes touches megabytes of fresh memory once, and taking it a small page at a time costs more than
// building the music in it. Call before the work allocates; harmless where huge pages are refused.
void UseHugePagesForHeap();
