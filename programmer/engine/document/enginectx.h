// What the engine asks of the application while it drives hardware: the line polarity, the abort flag,
// progress, event processing, the ignore flag and the settings. The application object implements it (its
// engine side, e2AppBase); the engine reaches it only through GetEngineContext(), so it runs with no display.
#ifndef ENGINECTX_H
#define ENGINECTX_H

class E2Profile;

class EngineContext {
 public:
  virtual ~EngineContext() = default;
  virtual unsigned char GetPolarity() const = 0;
  virtual int GetAbortFlag() = 0;
  virtual void SetProgress(int percent) = 0;
  virtual void CheckEvents() = 0;
  virtual int GetIgnoreFlag() const = 0;
  virtual E2Profile* GetProfile() = 0;  // may be null: built-in defaults apply
};

// The installed context, or a quiet one (polarity 0, never aborted, no settings) when none is installed.
EngineContext& GetEngineContext();
EngineContext* SetEngineContext(EngineContext* ctx);  // returns the previous one; nullptr restores the quiet one

#endif
