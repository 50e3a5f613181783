/*
 * Implements a string that owns its characters and keeps length and capacity beside them. The data
 * pointer is either the shared empty buffer, with capacity 0, or an own block of capacity plus one
 * bytes with a NUL behind the text. Most changes go through assign or reserve, which replace the
 * block when it is too small, while functions that yield a new string mostly build on Mid and
 * operator+=. GetBuffer lends the block out for direct writing, and ReleaseBuffer must follow to
 * bring the length back in step. Resource text comes from a loader function that has to be
 * installed beforehand.
 */
#include "platform/mfc/afxstring.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace
{
// Shared by the empty strings that hold no block, which therefore need no allocation. It must be
// neither written to nor deleted, hence the comparisons with it throughout.
char emptyBuffer[1] = {0};

AfxStringLoader& stringLoader()
{
    static AfxStringLoader loader = NULL;
    return loader;
}
} // namespace

// The loader is shared by all strings, and a new one replaces the last. While it is null,
// LoadString answers FALSE and leaves the string empty.
void AfxSetStringLoader(AfxStringLoader loader)
{
    stringLoader() = loader;
}

CString::CString() : m_pchData(emptyBuffer), m_nLength(0), m_nAlloc(0) {}

CString::CString(const CString& stringSrc) : CString()
{
    assign(stringSrc.m_pchData, stringSrc.m_nLength);
}

CString::CString(char ch, int nRepeat) : CString()
{
    if (nRepeat > 0) {
        reserve(nRepeat);
        std::memset(m_pchData, ch, nRepeat);
        m_pchData[nRepeat] = 0;
        m_nLength = nRepeat;
    }
}

CString::CString(LPCSTR lpsz) : CString()
{
    if (lpsz != NULL)
        assign(lpsz, (int)std::strlen(lpsz));
}

CString::CString(LPCSTR lpch, int nLength) : CString()
{
    if (lpch != NULL && nLength > 0)
        assign(lpch, nLength);
}

CString::CString(const unsigned char* psz) : CString((LPCSTR)psz) {}

CString::~CString()
{
    if (m_pchData != emptyBuffer)
        delete[] m_pchData;
}

// Grows the capacity and keeps the text; it does not shrink. The copy takes one byte more than the
// length to bring the NUL along, which also works from the shared empty buffer.
void CString::reserve(int nLength)
{
    if (nLength <= m_nAlloc)
        return;
    char* p = new char[nLength + 1];
    std::memcpy(p, m_pchData, m_nLength + 1);
    if (m_pchData != emptyBuffer)
        delete[] m_pchData;
    m_pchData = p;
    m_nAlloc = nLength;
}

// A length of 0 or less empties the string without looking at lpch, so a null pointer is fine
// there. A block that is large enough is reused.
void CString::assign(LPCSTR lpch, int nLength)
{
    if (nLength <= 0) {
        Empty();
        return;
    }
    if (nLength > m_nAlloc) {
        char* p = new char[nLength + 1];
        std::memcpy(p, lpch, nLength); // lpch may point into our own buffer
        if (m_pchData != emptyBuffer)
            delete[] m_pchData;
        m_pchData = p;
        m_nAlloc = nLength;
    } else {
        // The source may overlap the target: TrimLeft passes a pointer some characters into this
        // same buffer, which memcpy would not allow.
        std::memmove(m_pchData, lpch, nLength);
    }
    m_pchData[nLength] = 0;
    m_nLength = nLength;
}

// This gives the block back as well as clearing the length, so a pointer obtained from GetBuffer
// is invalid afterwards.
void CString::Empty()
{
    if (m_pchData != emptyBuffer)
        delete[] m_pchData;
    m_pchData = emptyBuffer;
    m_nLength = 0;
    m_nAlloc = 0;
}

// An index outside the text is ignored, so neither the closing NUL nor the shared empty buffer can
// be overwritten.
void CString::SetAt(int nIndex, char ch)
{
    if (nIndex >= 0 && nIndex < m_nLength)
        m_pchData[nIndex] = ch;
}

const CString& CString::operator=(const CString& stringSrc)
{
    if (this != &stringSrc)
        assign(stringSrc.m_pchData, stringSrc.m_nLength);
    return *this;
}

const CString& CString::operator=(char ch)
{
    assign(&ch, 1);
    return *this;
}

const CString& CString::operator=(LPCSTR lpsz)
{
    assign(lpsz, lpsz != NULL ? (int)std::strlen(lpsz) : 0);
    return *this;
}

const CString& CString::operator=(const unsigned char* psz)
{
    return *this = (LPCSTR)psz;
}

const CString& CString::operator+=(const CString& string)
{
    // Copy first: the source may be this string.
    CString src(string);
    int n = m_nLength + src.m_nLength;
    reserve(n);
    std::memcpy(m_pchData + m_nLength, src.m_pchData, src.m_nLength);
    // When both strings are empty, reserve(0) allocates nothing and the data is still the shared
    // buffer, which must not be written.
    if (m_pchData != emptyBuffer)
        m_pchData[n] = 0;
    m_nLength = n;
    return *this;
}

const CString& CString::operator+=(char ch)
{
    return *this += CString(ch);
}

const CString& CString::operator+=(LPCSTR lpsz)
{
    return *this += CString(lpsz);
}

CString operator+(const CString& string1, const CString& string2)
{
    CString s(string1);
    s += string2;
    return s;
}

CString operator+(const CString& string, char ch)
{
    CString s(string);
    s += ch;
    return s;
}

CString operator+(char ch, const CString& string)
{
    CString s(ch);
    s += string;
    return s;
}

CString operator+(const CString& string, LPCSTR lpsz)
{
    CString s(string);
    s += lpsz;
    return s;
}

CString operator+(LPCSTR lpsz, const CString& string)
{
    CString s(lpsz);
    s += string;
    return s;
}

namespace
{
// The casts matter because tolower is undefined for negative values other than EOF, which a plain
// char above 127 can give. Equal characters that are both 0 mean both texts ended together, so the
// result is 0.
int compareNoCase(const char* a, const char* b)
{
    for (;; a++, b++) {
        int ca = std::tolower((unsigned char)*a);
        int cb = std::tolower((unsigned char)*b);
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}
} // namespace

// A null pointer compares as an empty text. The comparison stops at the first NUL, so characters
// behind an embedded one do not count.
int CString::Compare(LPCSTR lpsz) const
{
    return std::strcmp(m_pchData, lpsz != NULL ? lpsz : "");
}
int CString::CompareNoCase(LPCSTR lpsz) const
{
    return compareNoCase(m_pchData, lpsz != NULL ? lpsz : "");
}
int CString::Collate(LPCSTR lpsz) const
{
    return std::strcoll(m_pchData, lpsz != NULL ? lpsz : "");
}
int CString::CollateNoCase(LPCSTR lpsz) const
{
    return compareNoCase(m_pchData, lpsz != NULL ? lpsz : "");
}

// Out-of-range arguments are clamped, not refused: on "hello", Mid(3, 10) gives "lo" and Mid(9, 2)
// gives an empty string. The start is clamped before the count, so the remaining length cannot be
// negative, and comparing by subtraction avoids overflow in nFirst + nCount.
CString CString::Mid(int nFirst, int nCount) const
{
    if (nFirst < 0)
        nFirst = 0;
    if (nCount < 0)
        nCount = 0;
    if (nFirst > m_nLength)
        nFirst = m_nLength;
    if (nCount > m_nLength - nFirst)
        nCount = m_nLength - nFirst;
    return CString(m_pchData + nFirst, nCount);
}

CString CString::Mid(int nFirst) const
{
    // The full length is a deliberately generous count, which the other Mid cuts down to what is
    // left.
    return Mid(nFirst, m_nLength);
}

CString CString::Left(int nCount) const
{
    return Mid(0, nCount);
}

CString CString::Right(int nCount) const
{
    if (nCount < 0)
        nCount = 0;
    if (nCount > m_nLength)
        nCount = m_nLength;
    return CString(m_pchData + m_nLength - nCount, nCount);
}

CString CString::SpanIncluding(LPCSTR lpszCharSet) const
{
    return Left((int)std::strspn(m_pchData, lpszCharSet));
}

CString CString::SpanExcluding(LPCSTR lpszCharSet) const
{
    return Left((int)std::strcspn(m_pchData, lpszCharSet));
}

void CString::MakeUpper()
{
    // The text is changed in place, and the cast keeps characters above 127 from reaching toupper
    // as negative values.
    for (int i = 0; i < m_nLength; i++)
        m_pchData[i] = (char)std::toupper((unsigned char)m_pchData[i]);
}

void CString::MakeLower()
{
    for (int i = 0; i < m_nLength; i++)
        m_pchData[i] = (char)std::tolower((unsigned char)m_pchData[i]);
}

void CString::MakeReverse()
{
    for (int i = 0, j = m_nLength - 1; i < j; i++, j--) {
        char c = m_pchData[i];
        m_pchData[i] = m_pchData[j];
        m_pchData[j] = c;
    }
}

void CString::TrimRight()
{
    int n = m_nLength;
    while (n > 0 && std::isspace((unsigned char)m_pchData[n - 1]))
        n--;
    // If only white space was found, n is 0 and assign releases the block.
    assign(m_pchData, n);
}

void CString::TrimLeft()
{
    int i = 0;
    while (i < m_nLength && std::isspace((unsigned char)m_pchData[i]))
        i++;
    assign(m_pchData + i, m_nLength - i);
}

void CString::TrimRight(char chTarget)
{
    int n = m_nLength;
    while (n > 0 && m_pchData[n - 1] == chTarget)
        n--;
    assign(m_pchData, n);
}

void CString::TrimLeft(char chTarget)
{
    int i = 0;
    while (i < m_nLength && m_pchData[i] == chTarget)
        i++;
    assign(m_pchData + i, m_nLength - i);
}

void CString::TrimRight(LPCSTR lpszTargets)
{
    int n = m_nLength;
    while (n > 0 && std::strchr(lpszTargets, m_pchData[n - 1]) != NULL)
        n--;
    assign(m_pchData, n);
}

void CString::TrimLeft(LPCSTR lpszTargets)
{
    int i = 0;
    while (i < m_nLength && std::strchr(lpszTargets, m_pchData[i]) != NULL)
        i++;
    assign(m_pchData + i, m_nLength - i);
}

int CString::Replace(char chOld, char chNew)
{
    int n = 0;
    for (int i = 0; i < m_nLength; i++)
        if (m_pchData[i] == chOld) {
            m_pchData[i] = chNew;
            n++;
        }
    return n;
}

// The result is built in a separate string, so inserted text is not searched again. Replacing "aa"
// by "b" in "aaa" finds one match at 0, goes on at 2 and gives "ba". A null lpszNew deletes the
// matches, and a null or empty lpszOld changes nothing.
int CString::Replace(LPCSTR lpszOld, LPCSTR lpszNew)
{
    int nOld = lpszOld != NULL ? (int)std::strlen(lpszOld) : 0;
    if (nOld == 0)
        return 0;
    CString result;
    int n = 0;
    int i = 0;
    while (i < m_nLength) {
        const char* hit = std::strstr(m_pchData + i, lpszOld);
        if (hit == NULL)
            break;
        int at = (int)(hit - m_pchData);
        result += CString(m_pchData + i, at - i);
        result += lpszNew;
        i = at + nOld;
        n++;
    }
    if (n == 0)
        return 0;
    result += CString(m_pchData + i, m_nLength - i);
    *this = result;
    return n;
}

// Kept characters move down in place, j marking where the next one goes. Removing '-' from "a-b-"
// leaves j at 2 and returns 2.
int CString::Remove(char chRemove)
{
    int j = 0;
    for (int i = 0; i < m_nLength; i++)
        if (m_pchData[i] != chRemove)
            m_pchData[j++] = m_pchData[i];
    int n = m_nLength - j;
    // An empty string may still use the shared buffer, so the NUL is written only when there was
    // text.
    if (m_nLength > 0) {
        m_pchData[j] = 0;
        m_nLength = j;
    }
    return n;
}

int CString::Insert(int nIndex, char ch)
{
    return Insert(nIndex, CString(ch));
}

// The index is clamped to the text, so a large one appends. The new text is complete before it is
// assigned, so pstr may point into this string. The result is the new length.
int CString::Insert(int nIndex, LPCSTR pstr)
{
    if (nIndex < 0)
        nIndex = 0;
    if (nIndex > m_nLength)
        nIndex = m_nLength;
    *this = Left(nIndex) + pstr + Mid(nIndex);
    return m_nLength;
}

// Deleting past the end is allowed, as Mid answers an empty string there. Delete(2, 3) on "abcdef"
// joins "ab" and "f" and returns 3.
int CString::Delete(int nIndex, int nCount)
{
    if (nIndex < 0)
        nIndex = 0;
    if (nIndex < m_nLength && nCount > 0)
        *this = Left(nIndex) + Mid(nIndex + nCount);
    return m_nLength;
}

int CString::Find(char ch) const
{
    return Find(ch, 0);
}

// The index found counts from the start of the string and not from nStart, so a search can go on
// at the result plus one.
int CString::Find(char ch, int nStart) const
{
    if (nStart < 0 || nStart >= m_nLength)
        return -1;
    const char* p = std::strchr(m_pchData + nStart, ch);
    return p == NULL ? -1 : (int)(p - m_pchData);
}

int CString::Find(LPCSTR lpszSub) const
{
    return Find(lpszSub, 0);
}

int CString::Find(LPCSTR lpszSub, int nStart) const
{
    // Here nStart may equal the length, unlike in the search for a character; an empty lpszSub
    // then matches at the end.
    if (nStart < 0 || nStart > m_nLength || lpszSub == NULL)
        return -1;
    const char* p = std::strstr(m_pchData + nStart, lpszSub);
    return p == NULL ? -1 : (int)(p - m_pchData);
}

int CString::ReverseFind(char ch) const
{
    const char* p = std::strrchr(m_pchData, ch);
    return p == NULL ? -1 : (int)(p - m_pchData);
}

int CString::FindOneOf(LPCSTR lpszCharSet) const
{
    const char* p = std::strpbrk(m_pchData, lpszCharSet);
    return p == NULL ? -1 : (int)(p - m_pchData);
}

// The text is formatted twice, first only to measure it. That pass uses up its argument list,
// hence the copy. The old block is released after the second pass, so an argument may point at
// this string's own text. An error or an empty result empties the string.
void CString::FormatV(LPCSTR lpszFormat, va_list argList)
{
    va_list copy;
    va_copy(copy, argList);
    int n = std::vsnprintf(NULL, 0, lpszFormat, copy);
    va_end(copy);
    if (n <= 0) {
        Empty();
        return;
    }
    char* p = new char[n + 1];
    std::vsnprintf(p, n + 1, lpszFormat, argList);
    if (m_pchData != emptyBuffer)
        delete[] m_pchData;
    m_pchData = p;
    m_nLength = n;
    m_nAlloc = n;
}

void CString::Format(LPCSTR lpszFormat, ...)
{
    va_list args;
    va_start(args, lpszFormat);
    FormatV(lpszFormat, args);
    va_end(args);
}

void CString::Format(UINT nFormatID, ...)
{
    CString format;
    if (!format.LoadString(nFormatID)) {
        Empty();
        return;
    }
    va_list args;
    va_start(args, nFormatID);
    FormatV(format, args);
    va_end(args);
}

BOOL CString::LoadString(UINT nID)
{
    AfxStringLoader loader = stringLoader();
    char buffer[256];
    int n = loader != NULL ? loader(nID, buffer, sizeof(buffer)) : 0;
    // A count that fills the buffer may mean the text was cut, so 255 already counts as too long.
    // A text of 300 characters is fetched again with 512 bytes and accepted, as 300 is below 511.
    if (n >= (int)sizeof(buffer) - 1) {
        // Long strings: grow until the text fits.
        for (int size = 512; size <= 65536; size *= 2) {
            char* big = new char[size];
            n = loader(nID, big, size);
            if (n < size - 1) {
                assign(big, n > 0 ? n : 0);
                delete[] big;
                return n > 0;
            }
            delete[] big;
        }
    }
    assign(buffer, n > 0 ? n : 0);
    return n > 0;
}

// The existing text is kept and the length does not change, whatever is written through the
// pointer, until ReleaseBuffer sets it.
LPSTR CString::GetBuffer(int nMinBufLength)
{
    if (nMinBufLength < m_nLength)
        nMinBufLength = m_nLength;
    if (nMinBufLength < 1)
        nMinBufLength = 1; // never hand out the shared empty buffer
    reserve(nMinBufLength);
    return m_pchData;
}

void CString::ReleaseBuffer(int nNewLength)
{
    if (m_pchData == emptyBuffer)
        return;
    // A negative length means the text ends at its first NUL. The search is limited to the
    // capacity, as the writer may have left no NUL.
    if (nNewLength < 0)
        nNewLength = (int)strnlen(m_pchData, m_nAlloc);
    // A given length is trusted up to the capacity and may span embedded NULs, which
    // AfxFileDialogFilter relies on.
    if (nNewLength > m_nAlloc)
        nNewLength = m_nAlloc;
    m_pchData[nNewLength] = 0;
    m_nLength = nNewLength;
}

LPSTR CString::GetBufferSetLength(int nNewLength)
{
    GetBuffer(nNewLength);
    ReleaseBuffer(nNewLength < 0 ? 0 : nNewLength);
    return m_pchData;
}

// The operators rest on Compare, so they are case-sensitive, and a null pointer equals an empty
// string.
bool operator==(const CString& s1, const CString& s2)
{
    return s1.Compare(s2) == 0;
}
bool operator==(const CString& s1, LPCSTR s2)
{
    return s1.Compare(s2) == 0;
}
bool operator==(LPCSTR s1, const CString& s2)
{
    // The operands can change places because only equality is asked; an ordering would need its
    // sign turned.
    return s2.Compare(s1) == 0;
}
bool operator!=(const CString& s1, const CString& s2)
{
    return s1.Compare(s2) != 0;
}
bool operator!=(const CString& s1, LPCSTR s2)
{
    return s1.Compare(s2) != 0;
}
bool operator!=(LPCSTR s1, const CString& s2)
{
    return s2.Compare(s1) != 0;
}
bool operator<(const CString& s1, const CString& s2)
{
    return s1.Compare(s2) < 0;
}
bool operator<(const CString& s1, LPCSTR s2)
{
    return s1.Compare(s2) < 0;
}
bool operator>(const CString& s1, const CString& s2)
{
    return s1.Compare(s2) > 0;
}
bool operator>(const CString& s1, LPCSTR s2)
{
    return s1.Compare(s2) > 0;
}
bool operator<=(const CString& s1, const CString& s2)
{
    return s1.Compare(s2) <= 0;
}
bool operator>=(const CString& s1, const CString& s2)
{
    return s1.Compare(s2) >= 0;
}
