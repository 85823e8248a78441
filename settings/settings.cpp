/*
 * Turns the text of the settings file into a GlobalSettings record and back, without touching the
 * system itself: reading and writing go through the ProfileReader and ProfileWriter passed in.
 * Missing or malformed values fall back to defaults, so ReadDefaultOptions fills the whole record
 * from any file. WriteSettings uses the same sections and keys, and the text forms it writes are
 * ones the parsers here accept. The remaining functions take over the setup choices and work out
 * the bar's geometry from the button slots.
 */
#include "settings/settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace zk {

GlobalSettings& Globals() {
    // Built on the first call, so code that runs during static initialisation can use it too.
    static GlobalSettings settings;
    return settings;
}

namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Returns -1 for anything that is not a hex digit, which the parser takes as the end of a valid
// number.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Handles ASCII letters only, so the result does not depend on the locale.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Cut(std::string text, std::size_t length) {
    if (text.size() > length) text.resize(length);
    return text;
}

std::string Numbered(const char* stem, int index) { return stem + std::to_string(index); }

constexpr const char* kDirs = "Dirs";
constexpr const char* kDefaultFile = "DefaultFile";
constexpr const char* kMainMenu = "MainMenu";
constexpr const char* kAlarms = "Alarms";

// Integers and booleans are read as text: the platform's integer reader has no "0x" form.
// The fallback text "" is never a number, so a missing key falls through to the default.
int16_t ReadInt16(const ProfileReader& profile, const char* section, const std::string& key,
                  int16_t fallback) {
    return ProfileTextToInt16(profile.ReadString(section, key, ""), fallback);
}

bool ReadBool(const ProfileReader& profile, const char* section, const std::string& key,
              bool fallback) {
    return ProfileTextToBool(profile.ReadString(section, key, ""), fallback);
}

std::string ReadText(const ProfileReader& profile, const char* section, const std::string& key,
                     std::string_view fallback) {
    // The limit applies to the fallback as well, so a long program directory is also cut.
    return Cut(profile.ReadString(section, key, fallback), kMaxTextLength);
}

}  // namespace

// The separator is kept so that a file name can be appended directly: "C:\ZK\A.EXE" gives "C:\ZK\"
// and "C:A.EXE" gives "C:". A path with neither separator gives an empty string.
std::string ProgramDirectoryOf(std::string_view programPath) {
    const auto end = programPath.find_last_of("\\:");
    if (end == std::string_view::npos) return {};
    return std::string(programPath.substr(0, end + 1));
}

std::string SettingsFilePath(std::string_view programDir) {
    return std::string(programDir) + kSettingsFileName;
}

bool IsToolCode(std::string_view code) {
    for (const char* tool : kToolCodes) {
        if (code == tool) return true;
    }
    return false;
}

// Accepts blanks around a decimal number with an optional sign, or an unsigned "0x" number. The
// two do not mix: "-0x10" fails at the x. Empty text, a bare sign or "0x", and trailing characters
// give no value.
std::optional<int64_t> ParseProfileInteger(std::string_view text) {
    text = TrimBlanks(text);
    bool negative = false;
    int base = 10;
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    } else if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    // Accumulate as a negative number so that INT64_MIN itself fits.
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    int64_t value = 0;
    for (char c : text) {
        const int digit = base == 16 ? HexDigit(c) : (IsDigit(c) ? c - '0' : -1);
        if (digit < 0) return std::nullopt;
        // Tests before multiplying, as signed overflow is undefined. The division rounds toward
        // zero, which makes the limit exact: after 922337203685477580 a further 8 lands on the
        // minimum and passes, while a 9 is refused.
        if (value < (kMin + digit) / base) return std::nullopt;
        value = value * base - digit;
    }
    if (negative) return value;
    // The minimum has no positive counterpart, so 9223372036854775808 is accepted only with a
    // minus sign.
    if (value == kMin) return std::nullopt;
    return -value;
}

// A number outside 16 bits gives the fallback and is not wrapped: "0xFFFF" is 65535, not -1.
int16_t ProfileTextToInt16(std::string_view text, int16_t fallback) {
    const auto value = ParseProfileInteger(text);
    if (!value || *value < std::numeric_limits<int16_t>::min() ||
        *value > std::numeric_limits<int16_t>::max()) {
        return fallback;
    }
    return static_cast<int16_t>(*value);
}

// Any non-zero number is true, so "2" and "-1" count as well; words such as "yes" are no number
// and give the fallback.
bool ProfileTextToBool(std::string_view text, bool fallback) {
    const auto value = ParseProfileInteger(text);
    return value ? *value != 0 : fallback;
}

const char* BoolToProfileText(bool value) { return value ? "1" : "0"; }

// Returns the time as a fraction of a day: "1:30pm" is 13 * 60 + 30 = 810 minutes, and 810 / 1440
// = 0.5625. Throws ConvertError, quoting the untrimmed text, for anything else.
double ParseTime(std::string_view original) {
    const auto fail = [&]() -> double {
        throw ConvertError("'" + std::string(original) + "' is not a valid time");
    };
    std::string_view text = TrimBlanks(original);

    std::size_t pos = 0;
    int hour = 0;
    int hourDigits = 0;
    // Stops after two digits, so in "123:00" the 3 stands where the colon is required and the text
    // is refused.
    while (pos < text.size() && IsDigit(text[pos]) && hourDigits < 2) {
        hour = hour * 10 + (text[pos++] - '0');
        ++hourDigits;
    }
    if (hourDigits == 0 || pos >= text.size() || text[pos] != ':') return fail();
    ++pos;
    // Minutes need exactly two digits; the length is tested first so that neither index runs past
    // the end.
    if (pos + 2 > text.size() || !IsDigit(text[pos]) || !IsDigit(text[pos + 1])) return fail();
    const int minute = (text[pos] - '0') * 10 + (text[pos + 1] - '0');
    pos += 2;
    if (minute > 59) return fail();
    // Seconds may follow (":ss", 00 to 59); a time of day here is kept to the minute.
    if (pos < text.size() && text[pos] == ':') {
        ++pos;
        if (pos + 2 > text.size() || !IsDigit(text[pos]) || !IsDigit(text[pos + 1]) ||
            text[pos] > '5')
            return fail();
        pos += 2;
    }

    std::string_view rest = TrimBlanks(text.substr(pos));
    if (rest.empty()) {
        // Without am or pm the hour is on the 24-hour clock, 0 to 23; with it, 1 to 12.
        if (hour > 23) return fail();
    } else {
        if (rest.size() != 2 || Lower(rest[1]) != 'm') return fail();
        const char half = Lower(rest[0]);
        if ((half != 'a' && half != 'p') || hour < 1 || hour > 12) return fail();
        // Maps 12 to 0 before the afternoon's 12 is added, so 12am is hour 0 and 12pm is hour 12.
        hour %= 12;
        if (half == 'p') hour += 12;
    }
    return (hour * 60 + minute) / 1440.0;
}

std::string FormatTime(double days) {
    // Keeps the time of day and drops the date; floor makes this hold for negative values too, so
    // -0.25 gives 0.75, shown as 06:00pm. Infinity and NaN end up as midnight.
    double fraction = days - std::floor(days);
    if (!std::isfinite(fraction)) fraction = 0;
    // Round to the millisecond first, as a time of day is kept, so that a value computed as
    // minutes / 1440 never shows the minute before; then drop the seconds.
    long long ms = std::llround(fraction * 86400000.0) % 86400000LL;
    // A fraction that rounds up to a full day was wrapped to 0 by the remainder above, so the hour
    // cannot reach 24.
    const int minutes = static_cast<int>(ms / 60000);
    const int hour24 = minutes / 60;
    // Hours 0 and 12 are both written as 12; the suffix tells them apart.
    const int hour12 = hour24 % 12 == 0 ? 12 : hour24 % 12;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d%s", hour12, minutes % 60,
                  hour24 < 12 ? "am" : "pm");
    return text;
}

// Overwrites the whole record, whatever it held. programDir must end in its separator, since file
// and directory names are simply appended to it.
void ReadDefaultOptions(const ProfileReader& profile, std::string_view programDir,
                        GlobalSettings& settings) {
    const std::string dir(programDir);
    settings.IniFileName = SettingsFilePath(dir);

    settings.PhoneDir = ReadText(profile, kDirs, "PhoneDir", dir + "PHONE\\");
    settings.CalendarDir = ReadText(profile, kDirs, "CalendarDir", dir + "CALENDAR\\");
    settings.NotesDir = ReadText(profile, kDirs, "NotesDir", dir + "NOTES\\");

    settings.DefaultPhone = ReadText(profile, kDefaultFile, "Phone", "PHONE.DBF");
    settings.DefaultCalendar = ReadText(profile, kDefaultFile, "Calendar", "CALENDAR.DBF");

    settings.StayOnTop = ReadBool(profile, kMainMenu, "StayOnTop", true);
    settings.CaptionClock = ReadInt16(profile, kMainMenu, "Caption", 3);

    // Counts the filled slots afresh. An empty slot between two filled ones stays where it is and
    // is not counted.
    settings.ButtonCount = 0;
    for (int i = 1; i <= kButtonSlots; ++i) {
        std::string& slot = settings.Buttons[i - 1];
        slot = Cut(ReadText(profile, kMainMenu, Numbered("Buttons", i), ""), kToolCodeLength);
        if (!slot.empty()) ++settings.ButtonCount;
    }

    for (int n = 1; n <= kAlarmCount; ++n) {
        AlarmEntry& alarm = settings.Alarms[n - 1];
        // A missing key enables the alarm, unlike the field's own initial value of false.
        alarm.Enabled = ReadBool(profile, kAlarms, Numbered("Enabled", n), true);
        // A hand-edited time that does not parse must not stop the start-up half-way: that
        // alarm falls back to midnight, like a missing key.
        try {
            alarm.Time = ParseTime(ReadText(profile, kAlarms, Numbered("Time", n), "12:00AM"));
        } catch (const ConvertError&) {
            alarm.Time = 0.0;
        }
        alarm.Fired = false;
        alarm.Action = ReadInt16(profile, kAlarms, Numbered("Action", n), 0);
        alarm.Message =
            ReadText(profile, kAlarms, Numbered("Message", n), "Alarm #" + std::to_string(n));
        alarm.Run = ReadText(profile, kAlarms, Numbered("Run", n), "");
    }
}

// The button keys come from buttonCodes, not from settings.Buttons, so the caller decides which
// layout is stored. Fired is left out because it belongs to the running process.
void WriteSettings(ProfileWriter& profile, const GlobalSettings& settings,
                   std::span<const std::string> buttonCodes) {
    profile.WriteString(kDirs, "PhoneDir", settings.PhoneDir);
    profile.WriteString(kDirs, "CalendarDir", settings.CalendarDir);
    profile.WriteString(kDirs, "NotesDir", settings.NotesDir);

    profile.WriteString(kDefaultFile, "Phone", settings.DefaultPhone);
    profile.WriteString(kDefaultFile, "Calendar", settings.DefaultCalendar);

    profile.WriteString(kMainMenu, "StayOnTop", BoolToProfileText(settings.StayOnTop));
    profile.WriteString(kMainMenu, "Caption", std::to_string(settings.CaptionClock));
    for (int k = 1; k <= kButtonSlots; ++k) {
        // Stays empty for slots beyond the list, so their keys are written as empty and old codes
        // do not survive: three codes blank out slots 4 to 10.
        std::string_view code;
        if (static_cast<std::size_t>(k) <= buttonCodes.size()) code = buttonCodes[k - 1];
        profile.WriteString(kMainMenu, Numbered("Buttons", k), code);
    }

    for (int n = 1; n <= kAlarmCount; ++n) {
        const AlarmEntry& alarm = settings.Alarms[n - 1];
        profile.WriteString(kAlarms, Numbered("Enabled", n), BoolToProfileText(alarm.Enabled));
        profile.WriteString(kAlarms, Numbered("Time", n), FormatTime(alarm.Time));
        profile.WriteString(kAlarms, Numbered("Action", n), std::to_string(alarm.Action));
        profile.WriteString(kAlarms, Numbered("Message", n), alarm.Message);
        profile.WriteString(kAlarms, Numbered("Run", n), alarm.Run);
    }
}

// An empty edit or an empty list means no choice was made and leaves the present value alone.
void TakeOverSetupChoices(GlobalSettings& settings, std::string_view phoneEdit,
                          std::string_view calendarEdit, std::span<const std::string> customList) {
    if (!phoneEdit.empty()) settings.DefaultPhone = Cut(std::string(phoneEdit), kMaxTextLength);
    if (!calendarEdit.empty()) {
        settings.DefaultCalendar = Cut(std::string(calendarEdit), kMaxTextLength);
    }
    if (customList.empty()) return;
    // Entries beyond the tenth are ignored. A shorter list clears the slots after it, so no
    // earlier button remains.
    const std::size_t taken = std::min<std::size_t>(customList.size(), kButtonSlots);
    for (std::size_t k = 0; k < static_cast<std::size_t>(kButtonSlots); ++k) {
        settings.Buttons[k] = k < taken ? Cut(customList[k], kToolCodeLength) : std::string();
    }
    settings.ButtonCount = static_cast<int16_t>(taken);
}

// Gives the left edge of a tool's button: slot 1 is at 0, slot 3 at two pitches. When a code is in
// several slots, the last one wins.
std::optional<int> ButtonX(const GlobalSettings& settings, std::string_view code) {
    std::optional<int> x;
    // Empty slots hold empty text, so an empty code would otherwise match one of them.
    if (code.empty()) return x;
    for (int i = 1; i <= kButtonSlots; ++i) {
        if (settings.Buttons[i - 1] == code) x = (i - 1) * kBarButtonPitch;
    }
    return x;
}

// One pitch for each counted button, and 0 when there are none.
int BarWidth(const GlobalSettings& settings) { return settings.ButtonCount * kBarButtonPitch; }

}  // namespace zk
