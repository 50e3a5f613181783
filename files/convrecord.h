// The engine's design record as the conversions of documents and older files start it.
#pragma once

struct DesignRecord;

// designNew with the record's 15-byte name field cleared and no background-image pixels; null
// when designNew fails. The caller frees the record with designFree.
DesignRecord* convNewDesignRecord(float width, float height, float margin1, float margin2);
