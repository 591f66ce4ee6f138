#pragma once
// Material: how a renderer shades what it draws, as named parameters of its
// shader: colours, floats and vectors. A parameter that was never set reads
// as the type's default (white, 0, zero) and HasProperty is false for it.
//
// Renderers hold materials through shared pointers, so one material can be
// shared by many renderers (Renderer::sharedMaterial) or be a renderer's own
// copy (Renderer::material). "color" is the main colour that ColorExtend and
// the sprite and text colours act on.
#include "platform/math/Math.h"
#include "platform/math/Vectors.h"

#include <map>
#include <string>

namespace Platform
{

class Material
{
public:
    static constexpr const char* MainColor = "color";

    explicit Material(std::string name = "Material") : name(std::move(name)) {}

    std::string name;

    bool HasProperty(const std::string& property) const;

    Color GetColor(const std::string& property) const;
    void SetColor(const std::string& property, Color value) { colors[property] = value; }
    float GetFloat(const std::string& property) const;
    void SetFloat(const std::string& property, float value) { floats[property] = value; }
    Vector4 GetVector(const std::string& property) const;
    void SetVector(const std::string& property, Vector4 value) { vectors[property] = value; }

    // The main colour.
    Color color() const { return GetColor(MainColor); }
    void SetColor(Color value) { SetColor(MainColor, value); }

private:
    std::map<std::string, Color> colors;
    std::map<std::string, float> floats;
    std::map<std::string, Vector4> vectors;
};

} // namespace Platform
