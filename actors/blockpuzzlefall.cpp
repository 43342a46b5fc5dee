// blockpuzzlefall: registered so that levels can carry its data.
#include "actors/blockpuzzlefall.h"

RW_COMPONENT(blockpuzzlefall) {
  t.Field("blocks", &blockpuzzlefall::blocks);
  t.Field("drops", &blockpuzzlefall::drops);
  t.Field("numbers", &blockpuzzlefall::numbers);
  t.Field("thisnumber", &blockpuzzlefall::thisnumber);
}
