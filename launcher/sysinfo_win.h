// The figures of the system information dialog and of the bar's free-resources button, read
// from Win32.
//
// The program was designed for a system with two small shared heaps (GDI and USER), a global
// heap, a task list and a per-task table of file handles. Win32 has none of these, so each
// figure here is the nearest honest Win32 measure of the same thing; the comment of each
// function says which one and why.
#pragma once

#include <windows.h>

#include <cstdint>

namespace zk {

// Returns the free "system resources" in percent, 0..100: the smaller of the free shares of this
// process's GDI and USER object quotas (GetGuiResources against the quotas configured under
// HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion\Windows, 10000 each when not set). Those
// quotas are what a Win32 program runs out of when it leaks fonts, bitmaps or windows, which is
// what the old heap figure warned of. Cheap enough for a 3-second timer. Where the system does
// not report object counts (Wine), the process counts as using none and the figure is 100.
int FreeSystemResourcesPercent();

// Returns the free share of a quota in whole percent, rounded down as the old figure was:
// 100 - ceil(used * 100 / quota), 0 when `used` reaches the quota. REQUIRES: quota > 0.
int FreePercentOfQuota(std::uint32_t used, std::uint32_t quota);

// Returns the free physical memory in bytes (GlobalMemoryStatusEx, ullAvailPhys): the memory
// that can be handed out without paging, as the old free-global-heap figure meant to show.
std::uint64_t FreeMemoryBytes();

// Returns the number of processes running on the system (a Toolhelp process snapshot): Win32's
// counterpart of the old task list. Returns 0 if no snapshot can be taken.
int RunningTaskCount();

// Returns how many more files this program can open through the C run time's stream table right
// now: the table's limit (_getmaxstdio) less the streams open. Like the old per-task handle
// table, the stream table is a fixed-size per-process table that a program exhausts by leaking
// open files; the kernel's own handle limit is in the millions and would say nothing. The count
// is measured by opening streams on the NUL device until the table is full (or the limit is
// reached) and closing them again; it takes a few milliseconds and is meant for a dialog's
// refresh, not for a timer.
int FreeFileHandleCount();

// Returns the width and height of the primary screen in pixels (SM_CXSCREEN, SM_CYSCREEN).
SIZE ScreenSizePixels();

// Returns the NUMCOLORS capability of `dc` as the driver reports it: the size of the display's
// colour table, -1 on a display with more than 8 bits per pixel.
int ScreenColorCount(HDC dc);

// All six figures at one moment, as the system information dialog shows them.
struct SystemFigures {
    int resources_free_percent = 0;
    std::uint64_t memory_free_bytes = 0;
    int tasks_running = 0;
    int file_handles_free = 0;
    int screen_width = 0;
    int screen_height = 0;
    int screen_colors = 0;
};

// Returns the six figures; the colour count is read from the device context of `window`
// (the desktop's when `window` is null).
SystemFigures ReadSystemFigures(HWND window);

}  // namespace zk
