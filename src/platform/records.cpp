/*
 * Reads fixed 96-byte records through an InFile; open counts the whole records and the tail once,
 * and those counts hold until the next open or close. read, readTail and dateField turn record
 * numbers into 64-bit byte offsets, and a short or failed read builds one message through failed,
 * which names the file by the label callback when one is set.
 */
#include "records.h"

#include "calendar.h"

namespace platform {

bool RecordFile::open(std::string_view name, std::string& why) {
    // Closing first means a failed open leaves no records counted.
    close();
    if (!file_.open(name, why)) return false;
    // No allocation where the name fits the room it had before.
    name_.assign(name.data(), name.size());
    // Example: a 200-byte file holds 2 records and a tail of 8.
    const int64_t whole = file_.size() / RECLEN;
    beyond_ = whole > MOST;
    records_ = beyond_ ? MOST : static_cast<int32_t>(whole);
    tail_ = beyond_ ? 0 : static_cast<size_t>(file_.size() % RECLEN);
    return true;
}

void RecordFile::close() {
    file_.close();
    records_ = 0;
    beyond_ = false;
    tail_ = 0;
}

std::string RecordFile::failed(int64_t record, const std::string& reason) const {
    return "cannot read record " + std::to_string(record) + " of " + (naming_ ? naming_() : name_) + ": " + reason;
}

bool RecordFile::read(int32_t first, int32_t count, char* buf, int32_t& got, std::string& why) {
    got = 0;
    if (first < 0 || count < 0) return why = failed(first, "it is no record of the file"), false;
    const size_t want = static_cast<size_t>(count) * RECLEN;
    size_t have = 0;
    std::string reason;
    // The offset is 64-bit: record 2,000,000,000 starts 192,000,000,000 bytes in.
    const bool ok = file_.readFully(buf, want, static_cast<int64_t>(first) * RECLEN, have, reason);
    got = static_cast<int32_t>(have / RECLEN);
    if (ok && have == want) return true;
    // First 10, count 5 and 300 bytes read give got 3 and the message names record 13.
    why = failed(static_cast<int64_t>(first) + got, ok ? SHORTER : reason);
    return false;
}

bool RecordFile::readTail(char* buf, std::string& why) {
    if (tail_ == 0) return true;
    size_t have = 0;
    std::string reason;
    const bool ok = file_.readFully(buf, tail_, static_cast<int64_t>(records_) * RECLEN, have, reason);
    if (ok && have == tail_) return true;
    why = failed(records_, ok ? SHORTER : reason);
    return false;
}

bool RecordFile::dateField(int32_t r, char (&date)[DATE_LEN]) {
    if (r < 0 || r >= records_) return false;
    std::string why;
    // The field starts DATE_AT - 1 = 5 bytes into the record; the read's reason is dropped.
    return file_.readAt(date, DATE_LEN, static_cast<int64_t>(r) * RECLEN + (DATE_AT - 1), why) == DATE_LEN;
}

bool RecordFile::dayOf(int32_t r, long& day) {
    char f[DATE_LEN];
    return dateField(r, f) && calendar::fieldDay(f, day);
}

}  // namespace platform
