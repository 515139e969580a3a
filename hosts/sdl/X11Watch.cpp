#include "hosts/sdl/X11Watch.h"

#include <SDL_syswm.h>

#include <string_view>

namespace fex {

namespace {

// A request on the window after it was destroyed from outside fails with
// BadWindow or BadDrawable until the host has seen the DestroyNotify event;
// such errors are expected and dropped. Xlib's handler would exit.
int DropError(Display* /*display*/, XErrorEvent* /*error*/) {
  return 0;
}

// Xlib's own handler prints a page about the lost connection; the host says
// it in one line once the shutdown has run.
int QuietIoError(Display* /*display*/) {
  return 0;
}

// Called instead of exit(1) once the connection is lost. Xlib then treats the
// display as dead, and the run goes on to its shutdown.
void MarkLost(Display* /*display*/, void* lost) {
  *static_cast<bool*>(lost) = true;
}

}  // namespace

bool X11Watch::TakeOver(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return false;
  }
  if (!handled_ || display_ != info.info.x11.display) {
    display_ = info.info.x11.display;
    lost_ = false;
    XSetErrorHandler(DropError);
    XSetIOErrorHandler(QuietIoError);
    XSetIOErrorExitHandler(info.info.x11.display, MarkLost, &lost_);
    handled_ = true;
  }
  window_ = info.info.x11.window;
  return true;
}

void X11Watch::Connect() {
  if (handled_ || std::string_view(SDL_GetCurrentVideoDriver()) != "x11") {
    return;
  }
  SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
  if (probe == nullptr) {
    return;
  }
  TakeOver(probe);
  if (!lost_) {
    SDL_DestroyWindow(probe);
  }
  window_ = 0;
}

void X11Watch::LookAtConnection() {
  // XPending would only count the events already queued; this reads.
  if (handled_ && !lost_) {
    XEventsQueued(static_cast<Display*>(display_), QueuedAfterFlush);
  }
}

void X11Watch::Attach(SDL_Window* window) {
  if (attached_ || !TakeOver(window)) {
    return;
  }
  // The destruction reaches the host only as a system event.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  attached_ = true;
}

void X11Watch::Detach() {
  if (attached_ && !lost_) {
    XSync(static_cast<Display*>(display_), False);
  }
  attached_ = false;
}

bool X11Watch::WindowDestroyed(const SDL_Event& event) const {
  if (!attached_ || event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr ||
      event.syswm.msg->subsystem != SDL_SYSWM_X11) {
    return false;
  }
  const XEvent& x = event.syswm.msg->msg.x11.event;
  return x.type == DestroyNotify && x.xdestroywindow.window == window_;
}

}  // namespace fex
