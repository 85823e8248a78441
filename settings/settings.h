// The rules of ZELKIT.INI: value forms, the alarm time text, reading the file into the global
// settings record and writing it back. Portable: the file itself is reached through the two
// small interfaces below, so the rules run the same over the Win32 profile functions
// (profile_win.h) and over an in-memory profile in tests (profile_memory.h).
//
// Typical use by the launcher (see profile_win.h for the Win32 shortcuts that do exactly this):
//     std::string dir = zk::ProgramDirectory();             // "C:\TOOLS\"
//     zk::Win32Profile file(zk::SettingsFilePath(dir));
//     zk::ReadDefaultOptions(file, dir, zk::Globals());      // at the bar's first paint
//     ...
//     zk::Win32Profile out(zk::Globals().IniFileName);
//     zk::WriteSettings(out, zk::Globals(), customMenuCodes);  // Save of the setup dialog
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/profile.h"
#include "settings/global_settings.h"

namespace zk {

// ---------------------------------------------------------------------------------------------
// Errors

// A text that is not a valid time of day (or another conversion of text to a value failed).
// what() is the text shown to the user, e.g. "'13:00pm' is not a valid time".
class ConvertError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// ---------------------------------------------------------------------------------------------
// Names

inline constexpr const char* kSettingsFileName = "ZELKIT.INI";
inline constexpr std::size_t kMaxTextLength = 255;  // a stored text longer than this is cut
inline constexpr std::size_t kToolCodeLength = 5;   // a stored button code is cut to this

// Returns the directory part of a program path: everything up to and including the last '\' or
// ':' ("C:\TOOLS\ZELKIT.EXE" -> "C:\TOOLS\", "A:ZELKIT.EXE" -> "A:"); "" when there is neither.
std::string ProgramDirectoryOf(std::string_view programPath);

// Returns programDir + "ZELKIT.INI" (programDir as ProgramDirectoryOf gives it).
std::string SettingsFilePath(std::string_view programDir);

// Returns true when `code` is one of the six tool codes (exact comparison, case and length).
bool IsToolCode(std::string_view code);

// ---------------------------------------------------------------------------------------------
// Value forms

// Returns the value of an integer text: decimal with an optional sign, or hexadecimal after
// "0x"/"0X"; blanks around it are ignored. Returns nullopt for anything else (empty text, stray
// characters, a value beyond 64 bits).
std::optional<int64_t> ParseProfileInteger(std::string_view text);

// Returns the integer of `text` when it is a number within the signed 16-bit range, else
// `fallback` (a non-number and an out-of-range value both give the key's default).
int16_t ProfileTextToInt16(std::string_view text, int16_t fallback);

// Returns true for a non-zero number, false for zero, `fallback` for a non-number.
bool ProfileTextToBool(std::string_view text, bool fallback);

// Returns "1" or "0".
const char* BoolToProfileText(bool value);

// Parses a time of day and returns it in days (0.5 = noon). Accepts the 12-hour form "h:mm" or
// "hh:mm" followed by "am" or "pm" in either case, with blanks allowed before the letters (hour
// 1 to 12; 12am is midnight, 12pm noon), and the 24-hour form "h:mm"/"hh:mm" without letters
// (hour 0 to 23). Minutes are two digits, 00 to 59; two-digit seconds (00 to 59) may follow
// the minutes (":ss", before the letters), and are not used. Blanks before and after the whole
// text are ignored, so the setup dialog's " 7:05pm" is read.
// Throws ConvertError "'<text>' is not a valid time" for anything else.
double ParseTime(std::string_view text);

// Returns the time of day of `days` (its fraction of a day, to the minute) as "hh:mmam" or
// "hh:mmpm": two-digit 12-hour hour, two-digit minute, lower-case letters ("07:30pm",
// "12:00am" for midnight, "12:00pm" for noon).
std::string FormatTime(double days);

// ---------------------------------------------------------------------------------------------
// Reading and writing the settings

// Fills every field of `settings` from `profile`, which is open on SettingsFilePath(programDir).
// IniFileName := SettingsFilePath(programDir). Missing keys (or no file at all) give the
// defaults: directories programDir + "PHONE\", "CALENDAR\", "NOTES\"; "PHONE.DBF",
// "CALENDAR.DBF"; StayOnTop true; CaptionClock 3; no buttons; every alarm enabled at 12:00am
// with message "Alarm #n", action 0, no program, not fired. Texts are cut to 255 characters,
// button codes to 5; ButtonCount counts the non-empty slots (known or not), and empty slots are
// not closed up. An integer outside the signed 16-bit range gives the key's default; so does a
// stored alarm time that does not parse (the other keys are still read). Does not throw on
// bad values.
void ReadDefaultOptions(const ProfileReader& profile, std::string_view programDir,
                        GlobalSettings& settings);

// Writes `settings` through `profile` in this order: [Dirs] PhoneDir, CalendarDir, NotesDir;
// [DefaultFile] Phone, Calendar; [MainMenu] StayOnTop ("1"/"0"), Caption (decimal),
// Buttons1..Buttons10; [Alarms] Enabled1, Time1 ("hh:mmam/pm"), Action1, Message1, Run1, then
// the same for alarms 2 and 3. The button keys come from `buttonCodes` (the setup dialog's custom
// list, in order), not from settings.Buttons: ButtonsK := buttonCodes[K-1] for the codes given
// (at most ten are used) and an empty value for every further key up to Buttons10, so all ten
// keys are written every time.
// Throws ProfileWriteError from the profile; the keys after the refused one are not written.
void WriteSettings(ProfileWriter& profile, const GlobalSettings& settings,
                   std::span<const std::string> buttonCodes);

// ---------------------------------------------------------------------------------------------
// Applying the setup dialog's choices (the portable half of RefreshGlobalSetup)

// Takes over the setup dialog's edits and custom button list: DefaultPhone := phoneEdit and
// DefaultCalendar := calendarEdit when they are not empty; when customList holds at least one
// code, all ten Buttons become empty, code k (from 0) goes into slot k+1 (at most ten) and
// ButtonCount := the number of codes taken. An empty list leaves Buttons and ButtonCount alone.
void TakeOverSetupChoices(GlobalSettings& settings, std::string_view phoneEdit,
                          std::string_view calendarEdit, std::span<const std::string> customList);

inline constexpr int kBarButtonPitch = 24;  // pixels from one bar slot to the next

// Returns the client x of the bar button for tool `code`: (slot - 1) * 24 for the last slot of
// settings.Buttons that holds exactly this code, or nullopt when no slot holds it or `code` is
// empty (the button is then kept out of sight).
std::optional<int> ButtonX(const GlobalSettings& settings, std::string_view code);

// Returns the bar's window width for the current buttons: ButtonCount * 24 (0 for none).
int BarWidth(const GlobalSettings& settings);

}  // namespace zk
