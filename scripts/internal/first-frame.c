// first-frame: how long a program takes from its start to its first painted frame on the X
// server of $DISPLAY, and its resident memory once idle.
//   first-frame IDLE_MS COMMAND...
// Starts COMMAND, waits for the first top-level window to map, then for the first change of the
// screen that holds more than one colour: a frame with something drawn in it (the plain fill of
// a window mapping or clearing does not count). Prints "MAP_MS FRAME_MS RSS_KB", the resident
// memory of COMMAND's own process IDLE_MS after that frame, then ends COMMAND.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static int several_colours(Display* d, Window root, XRectangle r) {
  if (r.width == 0 || r.height == 0) return 0;
  XImage* image = XGetImage(d, root, r.x, r.y, r.width, r.height, AllPlanes, ZPixmap);
  if (!image) return 0;
  const unsigned long first = XGetPixel(image, 0, 0);
  int found = 0;
  for (int y = 0; y < r.height && !found; ++y) {
    for (int x = 0; x < r.width && !found; ++x) found = XGetPixel(image, x, y) != first;
  }
  XDestroyImage(image);
  return found;
}

static long rss_kb(pid_t pid) {
  char path[64], line[256];
  long kb = -1;
  snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
  FILE* f = fopen(path, "r");
  if (!f) return -1;
  while (fgets(line, sizeof line, f)) {
    if (sscanf(line, "VmRSS: %ld", &kb) == 1) break;
  }
  fclose(f);
  return kb;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: first-frame IDLE_MS COMMAND...\n");
    return 2;
  }
  const int idle_ms = atoi(argv[1]);
  Display* d = XOpenDisplay(NULL);
  int event_base, error_base;
  if (!d || !XDamageQueryExtension(d, &event_base, &error_base)) return 2;
  Window root = DefaultRootWindow(d);
  XSelectInput(d, root, SubstructureNotifyMask);
  XDamageCreate(d, root, XDamageReportRawRectangles);
  XSync(d, False);
  while (XPending(d)) {
    XEvent e;
    XNextEvent(d, &e);
  }
  const double start = now_ms();
  const pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  double mapped = -1, frame = -1;
  while (frame < 0 && now_ms() - start < 20000) {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      const double t = now_ms() - start;
      if (e.type == MapNotify && mapped < 0) mapped = t;
      if (e.type == event_base + XDamageNotify && mapped >= 0 && frame < 0 &&
          several_colours(d, root, ((XDamageNotifyEvent*)&e)->area)) {
        frame = t;
      }
    }
    struct pollfd p = {ConnectionNumber(d), POLLIN, 0};
    poll(&p, 1, 5);
  }
  usleep(idle_ms * 1000);
  printf("%.1f %.1f %ld\n", mapped, frame, rss_kb(pid));
  kill(pid, SIGTERM);
  usleep(200000);
  kill(pid, SIGKILL);
  waitpid(pid, NULL, 0);
  return frame < 0;
}
