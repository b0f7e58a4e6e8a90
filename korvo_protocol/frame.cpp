#include "korvo_protocol/frame.h"
