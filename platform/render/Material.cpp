/*
 * Looks parameters up in three separate maps, one for each value type, so one name can hold a
 * colour, a float and a vector at once.
 */
#include "platform/render/Material.h"

namespace Platform
{

bool Material::HasProperty(const std::string& property) const
{
    return colors.contains(property) || floats.contains(property) || vectors.contains(property);
}

Color Material::GetColor(const std::string& property) const
{
    // Uses find because operator[] would insert the name and make HasProperty true for it.
    const auto found = colors.find(property);
    return found != colors.end() ? found->second : Color::White();
}

float Material::GetFloat(const std::string& property) const
{
    const auto found = floats.find(property);
    return found != floats.end() ? found->second : 0.0f;
}

Vector4 Material::GetVector(const std::string& property) const
{
    const auto found = vectors.find(property);
    return found != vectors.end() ? found->second : Vector4{};
}

} // namespace Platform
