// Heap settings that make a long result show faster; see heaptuning.cpp.
#pragma once

// Call first thing in main(), before the heap holds much.
void TuneHeapForLongTexts();
