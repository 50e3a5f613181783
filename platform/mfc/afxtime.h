// CTime: a point in time as seconds since 1 January 1970 UTC, made from and shown in local
// time (the host's time zone, daylight saving decided by the C library). The null time (0) stands
// for "no date": a zero or impossible SYSTEMTIME or calendar date gives it.
#pragma once

#include "platform/mfc/afxstring.h"

#include <ctime>

class CTime
{
public:
    CTime() : m_time(0) {}
    CTime(time_t time) : m_time(time) {}
    // Local calendar time; nDST -1 lets the C library decide daylight saving, 0 or 1 forces it.
    CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);
    CTime(const SYSTEMTIME& sysTime, int nDST = -1);

    static CTime GetCurrentTime();

    time_t GetTime() const { return m_time; }
    // Fields of the local time (0 for the null time).
    int GetYear() const;
    int GetMonth() const; // 1-12
    int GetDay() const;   // 1-31
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const; // 1 Sunday - 7 Saturday
    // The local time broken down, in *ptm (or a static buffer when null); null for the null time.
    struct tm* GetLocalTm(struct tm* ptm = NULL) const;
    BOOL GetAsSystemTime(SYSTEMTIME& timeDest) const;

    // strftime fields of the local time ("%Y-%m-%d", "%H:%M:%S", ...); empty for the null time.
    CString Format(LPCSTR pFormat) const;
    CString FormatGmt(LPCSTR pFormat) const;

    bool operator==(CTime time) const { return m_time == time.m_time; }
    bool operator!=(CTime time) const { return m_time != time.m_time; }
    bool operator<(CTime time) const { return m_time < time.m_time; }
    bool operator>(CTime time) const { return m_time > time.m_time; }
    bool operator<=(CTime time) const { return m_time <= time.m_time; }
    bool operator>=(CTime time) const { return m_time >= time.m_time; }

private:
    int field(int tm::*member, int offset) const;

    time_t m_time;
};
