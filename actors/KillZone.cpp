// KillZone: an entry is seen and left alone.
#include "actors/KillZone.h"

#include "platform/physics/Collider.h"

RW_COMPONENT(KillZone) {}

void KillZone::OnTriggerEnter(rw::Collider& other) { (void)other; }
