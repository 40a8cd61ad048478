// HumanMusteri: the customer marker; it has no behaviour of its own.
#include "delivery/HumanMusteri.h"
