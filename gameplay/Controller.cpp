/*
 * Caches the transform and empties the component look-up cache at creation.
 */
#include "gameplay/Controller.h"

#include "platform/scene/GameObject.h"

void Controller::OnCreate()
{
    Tf = &transform();
    components.clear();
}
