// The observation file's records, as every reader of them reads them: the
// viewer's blocks (UNTLYSI0), the route's day search (route::DayFile) and
// torvelin-data's reader and layout scan. A record is 96 bytes, one a day,
// with no header and no separators: record n is bytes 96n to 96n + 95, and a
// shorter piece at the end (the tail) is no record. The records are counted
// when the file is opened: a file that grows afterwards shows no more of
// them, and one that becomes shorter gives one message, the same for every
// reader, at the first record it no longer holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "file.h"

namespace platform {

class RecordFile {
public:
    // Bytes a record.
    static constexpr int RECLEN = 96;
    // Where a record holds its date, YYYYMMDD: 1-based position and length.
    static constexpr int DATE_AT = 6, DATE_LEN = 8;
    // Records counted at most: a record number is a 32-bit count, and the
    // screens step it by up to 1,461 records past the last page. A longer
    // file counts this many (beyond() tells it holds more).
    static constexpr int32_t MOST = 2'000'000'000;
    // Why a record that was counted cannot be read when the file ends before it.
    static constexpr const char* SHORTER = "it became shorter while it was read";

    // Opens `name` for reading (never waiting: a named pipe without a writer
    // opens at once); false with the system's reason in `why`. A pipe, a
    // device or a socket opens holding no record (regular() is false). The
    // messages of reads name the file by `name` until label() says otherwise.
    bool open(std::string_view name, std::string& why);
    // How the messages name the file, made only when there is one to make
    // ("observation file TORVELIN.VSs in DIR"): the viewer opens its file at
    // start-up and again on screens that allocate nothing. Kept until
    // label(nullptr).
    using Naming = std::string (*)();
    void label(Naming naming) { naming_ = naming; }
    bool isOpen() const { return file_.isOpen(); }
    bool regular() const { return file_.regular(); }
    int64_t size() const { return file_.size(); }
    FileId id() const { return file_.id(); }
    // Whole records when it was opened, at most MOST.
    int32_t records() const { return records_; }
    // Whether it holds more whole records than MOST.
    bool beyond() const { return beyond_; }
    // Bytes after the last whole record (0 when beyond()).
    size_t tail() const { return tail_; }

    // Reads `count` records from record `first` into `buf` (count * 96
    // bytes): true when they all came. Else false, with `got` the whole
    // records that came before the failure and `why` the one message:
    // "cannot read record N of NAME: REASON", REASON the system's or SHORTER
    // when the file ends before record N.
    bool read(int32_t first, int32_t count, char* buf, int32_t& got, std::string& why);
    // Reads the tail into `buf` (room for tail() bytes); false with the
    // message when it cannot be read whole.
    bool readTail(char* buf, std::string& why);
    // The date field of record `r` as the file holds it; false when `r` is
    // not a record or cannot be read.
    bool dateField(int32_t r, char (&date)[DATE_LEN]);
    // The day of record `r` (days since 1970-01-01); false when it holds no
    // real day or cannot be read.
    bool dayOf(int32_t r, long& day);
    void close();

private:
    std::string failed(int64_t record, const std::string& reason) const;

    InFile file_;
    std::string name_;
    Naming naming_ = nullptr;
    int32_t records_ = 0;
    bool beyond_ = false;
    size_t tail_ = 0;
};

}  // namespace platform
