/*
 * Keeps one shared context pointer that is never null, since a built-in quiet object stands in
 * whenever nothing is installed.
 */
#include "enginectx.h"

namespace {
class QuietContext : public EngineContext {
 public:
  unsigned char GetPolarity() const override { return 0; }
  int GetAbortFlag() override { return 0; }
  void SetProgress(int) override {}
  void CheckEvents() override {}
  int GetIgnoreFlag() const override { return 0; }
  E2Profile* GetProfile() override { return nullptr; }
};
QuietContext quiet;
EngineContext* current = &quiet;
}  // namespace

EngineContext& GetEngineContext() { return *current; }

EngineContext* SetEngineContext(EngineContext* ctx) {
  EngineContext* old = current;
  // The context stays owned by the caller and must outlive its installation.
  current = ctx ? ctx : &quiet;
  return old;
}
