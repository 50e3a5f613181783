/*
 * Converts between calendar fields and a count of seconds using the C library's time functions.
 * Local-time reads pass through GetLocalTm, which turns the null time into a null pointer; the
 * field getters, GetAsSystemTime and formatTm each translate that into 0, FALSE or an empty
 * string. FormatGmt makes its own UTC conversion and its own null test.
 */
#include "platform/mfc/afxtime.h"

#include <cstring>

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST) : m_time(0)
{
    // On a refused field m_time stays 0, the null time. Day 31 passes for any month here and is
    // checked again after mktime.
    if (nYear < 1900 || nMonth < 1 || nMonth > 12 || nDay < 1 || nDay > 31 || nHour < 0 || nHour > 23 ||
        nMin < 0 || nMin > 59 || nSec < 0 || nSec > 59)
        return;
    struct tm t;
    std::memset(&t, 0, sizeof t);
    t.tm_year = nYear - 1900;
    t.tm_mon = nMonth - 1;
    t.tm_mday = nDay;
    t.tm_hour = nHour;
    t.tm_min = nMin;
    t.tm_sec = nSec;
    t.tm_isdst = nDST;
    // mktime also normalizes t in place, which is what lets the day be compared below.
    time_t time = std::mktime(&t);
    // A day past the month's end (31 April) moves on to the next month: not a date.
    if (time == (time_t)-1 || t.tm_mday != nDay)
        return;
    m_time = time;
}

// An all-zero SYSTEMTIME has year 0, below 1900, and so becomes the null time. Its weekday and
// milliseconds are not used.
CTime::CTime(const SYSTEMTIME& sysTime, int nDST)
    : CTime(sysTime.wYear, sysTime.wMonth, sysTime.wDay, sysTime.wHour, sysTime.wMinute, sysTime.wSecond,
            nDST)
{
}

CTime CTime::GetCurrentTime()
{
    return CTime(std::time(NULL));
}

struct tm* CTime::GetLocalTm(struct tm* ptm) const
{
    // Shared by all callers that pass null, so the next such call overwrites the result.
    static struct tm shared;
    if (m_time == 0)
        return NULL;
    struct tm* out = ptm != NULL ? ptm : &shared;
#ifdef _WIN32
    return localtime_s(out, &m_time) == 0 ? out : NULL;
#else
    return localtime_r(&m_time, out);
#endif
}

int CTime::field(int tm::*member, int offset) const
{
    struct tm t;
    // The offset is added only on success: January is stored as 0 and gives 1, while the null time
    // gives plain 0.
    return GetLocalTm(&t) != NULL ? t.*member + offset : 0;
}

int CTime::GetYear() const
{
    return field(&tm::tm_year, 1900);
}
int CTime::GetMonth() const
{
    return field(&tm::tm_mon, 1);
}
int CTime::GetDay() const
{
    return field(&tm::tm_mday, 0);
}
int CTime::GetHour() const
{
    return field(&tm::tm_hour, 0);
}
int CTime::GetMinute() const
{
    return field(&tm::tm_min, 0);
}
int CTime::GetSecond() const
{
    return field(&tm::tm_sec, 0);
}
int CTime::GetDayOfWeek() const
{
    return field(&tm::tm_wday, 1);
}

BOOL CTime::GetAsSystemTime(SYSTEMTIME& timeDest) const
{
    struct tm t;
    // On failure timeDest is left untouched.
    if (GetLocalTm(&t) == NULL)
        return FALSE;
    timeDest.wYear = (WORD)(t.tm_year + 1900);
    timeDest.wMonth = (WORD)(t.tm_mon + 1);
    // Counted from 0 for Sunday, unlike GetDayOfWeek, which starts at 1.
    timeDest.wDayOfWeek = (WORD)t.tm_wday;
    timeDest.wDay = (WORD)t.tm_mday;
    timeDest.wHour = (WORD)t.tm_hour;
    timeDest.wMinute = (WORD)t.tm_min;
    timeDest.wSecond = (WORD)t.tm_sec;
    timeDest.wMilliseconds = 0;
    return TRUE;
}

namespace
{
CString formatTm(const struct tm* t, LPCSTR pFormat)
{
    char buffer[256];
    if (t == NULL || pFormat == NULL)
        return CString();
    // strftime answers 0 when the text and its terminator do not fit in 256 bytes, so a result
    // that is too long comes back empty, not cut.
    size_t n = std::strftime(buffer, sizeof buffer, pFormat, t);
    buffer[n < sizeof buffer ? n : sizeof buffer - 1] = '\0';
    return CString(buffer);
}
} // namespace

CString CTime::Format(LPCSTR pFormat) const
{
    struct tm t;
    return formatTm(GetLocalTm(&t), pFormat);
}

CString CTime::FormatGmt(LPCSTR pFormat) const
{
    struct tm t;
#ifdef _WIN32
    return formatTm(m_time != 0 && gmtime_s(&t, &m_time) == 0 ? &t : NULL, pFormat);
#else
    return formatTm(m_time != 0 ? gmtime_r(&m_time, &t) : NULL, pFormat);
#endif
}
