#pragma once
// The launch benchmark (bench/launch-to-first-paint.sh) sets NORRIK_QUIT_AFTER_FIRST_PAINT to the
// moment it launched the program, in nanoseconds since the epoch. The program then prints the
// milliseconds from that moment to the end of its main window's first paint, and the processor
// time it used until then, and quits. Without the variable nothing of this happens. The editor and
// the benchmark's floor (bench/launch/MinimalWidgets.cpp) both report through this header, so
// they are measured alike. Besides this variable the editor reads only the crash test's hook (see
// AutosaveWiring).
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>

#include <QCoreApplication>

#include "workspace/forms/AfterFirstPaint.h"

inline void ReportFirstPaint(long long launchedNs) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const long long nowNs = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    std::printf("first paint after %.1f ms (%.1f ms of processor time)\n",
                double(nowNs - launchedNs) / 1e6, cpuMs);
    std::fflush(stdout);
    QCoreApplication::quit();
}

// Reports after the window's first paint when the benchmark asks for it.
inline void ReportFirstPaintWhenAsked(QWidget& window) {
    if (const char* launched = std::getenv("NORRIK_QUIT_AFTER_FIRST_PAINT"))
        AfterFirstPaint(window, [at = std::atoll(launched)] { ReportFirstPaint(at); });
}
