/*
 * Redirects the skin's rope anchor and animation handles through the reference map.
 */
#include "gameplay/CharacterScript.h"

#include "gameplay/CharacterAnim.h"

void CharacterScript::RemapReferences(const Platform::ReferenceMap& map)
{
    map.Remap(RopeTransform);
    map.Remap(anim);
}
