// blockpuzzlefall: registered so that levels can carry its data.
#include "actors/blockpuzzlefall.h"

RW_COMPONENT(blockpuzzlefall) {}
