// HumanMusteri: the customer marker; both hooks are deliberately empty.
#include "delivery/HumanMusteri.h"

void HumanMusteri::Start() {}

void HumanMusteri::Update() {}
