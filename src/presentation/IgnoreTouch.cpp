#include "presentation/IgnoreTouch.h"

// Everything lives in the header: the button's behaviour is the toolkit's,
// and the refusal is one answer.
