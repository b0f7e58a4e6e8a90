#include "korvo/gui/machines/add_machine_view.h"
