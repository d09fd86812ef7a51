/*
 * Keeps a component listed with its scene's Renderer between enabling and disabling or
 * destruction, with a non-null m_renderer meaning it is listed, and decides whether its material
 * is shared or its own.
 */
#include "engine/render/RendererComponent.h"

#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

namespace engine {

RendererComponent::~RendererComponent() {
  if (m_renderer != nullptr) m_renderer->Unregister(*this);
}

void RendererComponent::SetSharedMaterial(std::shared_ptr<Material> material) {
  m_material = std::move(material);
  m_instanced = false;
}

Material& RendererComponent::MaterialInstance() {
  // Once copied, the material is no longer the object other holders see; SetSharedMaterial clears
  // the flag, so the next call copies afresh.
  if (!m_instanced) {
    m_material = m_material ? std::make_shared<Material>(*m_material) : std::make_shared<Material>();
    m_instanced = true;
  }
  return *m_material;
}

void RendererComponent::OnEnable() {
  if (m_renderer != nullptr) return;
  if (Renderer* renderer = GetScene().FindService<Renderer>()) renderer->Register(*this);
}

void RendererComponent::OnDisable() {
  if (m_renderer != nullptr) m_renderer->Unregister(*this);
}

}  // namespace engine
