/*
 * Keeps one GL texture per engine texture id and sends the pixels again only when the texture's
 * revision differs from the one last uploaded.
 */
#include "platform/window/gpu_textures.h"

#include "platform/render/texture.h"
#include "platform/window/gl_api.h"

namespace engine {

GpuTextures::~GpuTextures() {
  for (auto& [id, entry] : Entries) glDeleteTextures(1, &entry.Name);
}

unsigned GpuTextures::Get(const Texture* texture) {
  if (!texture || texture->GetWidth() <= 0 || texture->GetHeight() <= 0) return 0;
  // Indexing adds an entry with Name 0 for an id not seen before. GL never generates the name 0,
  // so it marks the entry as fresh.
  Entry& entry = Entries[texture->GetId()];
  const bool fresh = entry.Name == 0;
  if (!fresh && entry.Revision == texture->GetRevision()) return entry.Name;
  if (fresh) glGenTextures(1, &entry.Name);
  glBindTexture(GL_TEXTURE_2D, entry.Name);
  if (fresh) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  }
  // Rows from the bottom, as GL reads them: texture coordinate v = 0 is the texture's row 0.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Specifies the storage anew under the same name, so a changed size is handled too.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->GetWidth(), texture->GetHeight(), 0, GL_RGBA,
               GL_UNSIGNED_BYTE, texture->GetRawData().data());
  glBindTexture(GL_TEXTURE_2D, 0);
  entry.Revision = texture->GetRevision();
  return entry.Name;
}

}  // namespace engine
