/*
 * Collects the faults of one table in stages, each working with what the stage before it managed
 * to open. The header comes first, since it gives the record layout and says whether a memo file
 * and an index belong to the table. Then one pass over the records follows their memo pointers and
 * gathers the key each tag should hold for each record. Last, the gathered keys are sorted and
 * compared with the entries ReadMdx returned. A companion file that cannot be used leaves its
 * pointer null or its tag list empty, and the later steps that need it are skipped.
 */
#include "dbase/check.h"

#include <algorithm>
#include <memory>

#include "dbase/dbf_format.h"
#include "dbase/error.h"
#include "dbase/mdx_file.h"
#include "dbase/memo_file.h"
#include "dbase/shared_table.h"

namespace zk::dbase {

CheckReport CheckTable(const std::string& path, Env* env) {
    CheckReport report;
    // Stands outside any try, so a failure to open the table itself reaches the caller and is not
    // turned into a fault.
    std::unique_ptr<File> dbf = env->Open(path, OpenMode::kRead);
    DbfHeader h;
    try {
        h = ReadDbfHeader(*dbf);
    } catch (const Error& e) {
        // Without a header there is no layout to check anything else by, so this one fault is the
        // whole report and the counts stay 0.
        report.faults.push_back(e.what());
        return report;
    }
    report.records = h.recordCount;
    try {
        // These records are only counted here; the pass below ends at recordCount and looks at
        // neither their memos nor their keys.
        if (uint32_t past = RecordsPastCount(*dbf, h)) {
            report.faults.push_back(
                path + ": " + std::to_string(past) + " whole record(s) follow the " +
                std::to_string(h.recordCount) +
                " the header counts (a writer stopped before it counted them); the engine takes "
                "them back into the count when it opens the table for writing");
        }
    } catch (const Error& e) {
        report.faults.push_back(e.what());
    }
    if (h.incomplete != 0) {
        report.faults.push_back(path +
                                ": the incomplete-transaction flag is set (the table is open in "
                                "a program, or an update was interrupted; the index may be out "
                                "of step until the table is opened again)");
    }
    // Stays null when the memo file is missing or does not open. The record pass then skips memo
    // fields, which gives one fault for the file instead of one for each pointer.
    std::unique_ptr<MemoFile> memo;
    if (h.HasMemoFields()) {
        bool exists = false;
        std::string memoPath = CompanionPath(*env, path, ".DBT", &exists);
        if (!exists) {
            report.faults.push_back(path + ": its memo file " + memoPath + " is missing");
        } else {
            try {
                memo = std::make_unique<MemoFile>(env->Open(memoPath, OpenMode::kRead),
                                                  h.DBase4Memo());
                // Rounds up so that a partly filled last block counts: 1100 bytes in blocks of 512
                // are 3 blocks. A next free block equal to the count passes, as it is the place
                // right after the end.
                uint64_t blocks = (memo->file().Size() + memo->BlockSize() - 1) / memo->BlockSize();
                if (memo->NextFree() > blocks) {
                    report.faults.push_back(
                        memoPath + ": the next free block " + std::to_string(memo->NextFree()) +
                        " is past the end of the file (" + std::to_string(blocks) + " blocks)");
                }
            } catch (const Error& e) {
                report.faults.push_back(e.what());
            }
        }
    }
    // One buffer serves all records. ReadDbfHeader has made sure that the field offsets and
    // lengths add up to recordLength, so the field accesses below stay inside it.
    std::vector<uint8_t> rec(h.recordLength);
    std::vector<std::vector<IndexEntry>> expected;
    std::vector<TagIndex> tags;
    std::unique_ptr<File> mdx;
    if (h.hasMdx) {
        bool exists = false;
        std::string mdxPath = CompanionPath(*env, path, ".MDX", &exists);
        if (!exists) {
            report.faults.push_back(path + ": its production index " + mdxPath + " is missing");
        } else {
            try {
                mdx = env->Open(mdxPath, OpenMode::kRead);
                tags = ReadMdx(*mdx, h);
                if (MdxNamesLost(*mdx)) {
                    std::string named;
                    for (const TagIndex& t : tags) {
                        if (t.name != t.field) continue;
                        named += (named.empty() ? "" : ", ") + t.name;
                    }
                    report.notes.push_back(
                        mdxPath + ": the names of tags were lost when the index was rebuilt; " +
                        "they are named after their fields (" + named + ")");
                }
            } catch (const Error& e) {
                report.faults.push_back(e.what());
                // The tags may already be filled when MdxNamesLost throws. Clearing them keeps the
                // key comparison and the flag check off an index that was not fully read.
                tags.clear();
            }
        }
    }
    // From here on expected[t] belongs to tags[t], so neither list may be reordered or resized
    // alone.
    expected.resize(tags.size());
    for (uint32_t r = 1; r <= h.recordCount; ++r) {
        // Records are numbered from 1 and the product is taken in 64 bits: with a header of 97
        // bytes and records of 50, record 3 begins at 97 + 2 * 50 = 197.
        uint64_t at = h.headerLength + static_cast<uint64_t>(r - 1) * h.recordLength;
        if (dbf->ReadAt(at, rec.data(), rec.size()) != rec.size()) {
            report.faults.push_back(path + ": record " + std::to_string(r) + " cannot be read");
            break;
        }
        std::string label = path + ": record " + std::to_string(r);
        // A deleted record is counted but not skipped: its memos are followed and its keys
        // expected in the tags like those of a live one.
        if (rec[0] == kRecordDeleted) {
            ++report.deleted;
        } else if (rec[0] != kRecordLive) {
            report.faults.push_back(label + ": invalid deletion byte");
        }
        for (const DbfField& f : h.fields) {
            if (f.type != 'M' || !memo) continue;
            try {
                uint32_t block = ParseMemoPointer(&rec[f.offset], path, r);
                // Block 0 is what a blank pointer parses to: the record has no memo in this field.
                if (block == 0) continue;
                ++report.memos;
                uint32_t blocks = memo->BlocksOf(block, r);
                // Widened so that a block number near the 32-bit limit cannot wrap. With next free
                // block 10, a memo at block 8 may take 2 blocks (8 + 2 = 10) but not 3.
                if (block + static_cast<uint64_t>(blocks) > memo->NextFree()) {
                    report.faults.push_back(label + ": the memo of field " + f.name + " at block " +
                                            std::to_string(block) +
                                            " lies beyond the memo file's next free block " +
                                            std::to_string(memo->NextFree()));
                }
            } catch (const Error& e) {
                report.faults.push_back(label + ", field " + f.name + ": " + e.what());
            }
        }
        for (size_t t = 0; t < tags.size(); ++t) {
            const DbfField& f = h.fields[tags[t].fieldIndex];
            expected[t].push_back(IndexEntry{SharedTable::KeyOf(tags[t], f, rec.data()), r});
        }
        // Tested after each record, so a badly damaged table ends the pass early. The tags are
        // then not compared, report.tags stays empty, and the deleted and memo counts cover only
        // the records seen so far.
        if (report.faults.size() > 100) {
            report.faults.push_back(path + ": too many faults; the check stopped");
            return report;
        }
    }
    for (size_t t = 0; t < tags.size(); ++t) {
        TagIndex& tag = tags[t];
        report.tags.emplace_back(tag.name, tag.entries.size());
        // The keys were gathered in record order and must be in index order to be compared place
        // by place. A tag with the right keys in the wrong order is therefore a fault too.
        std::sort(expected[t].begin(), expected[t].end(), IndexEntryLess());
        std::string label = (mdx ? mdx->Path() : path) + ": tag " + tag.name;
        if (expected[t].size() != tag.entries.size()) {
            report.faults.push_back(label + " has " + std::to_string(tag.entries.size()) +
                                    " keys for " + std::to_string(expected[t].size()) + " records");
            // Equal sizes are what keeps expected[t][i] in range below.
            continue;
        }
        // Already stepped on when a fault is written, so the message counts keys from 1.
        size_t i = 0;
        for (const IndexEntry& e : tag.entries) {
            const IndexEntry& want = expected[t][i++];
            if (e.recno != want.recno || e.key != want.key) {
                report.faults.push_back(label + ": key " + std::to_string(i) + " is \"" + e.key +
                                        "\" for record " + std::to_string(e.recno) +
                                        " but should be \"" + want.key + "\" for record " +
                                        std::to_string(want.recno));
                // One key out of place can shift all that follow, so only the first difference is
                // named.
                break;
            }
        }
        if (!h.fields[tag.fieldIndex].hasTag) {
            report.faults.push_back(path + ": field " + h.fields[tag.fieldIndex].name +
                                    " has tag " + tag.name + " but not the tag flag");
        }
    }
    // The reverse of the flag test above: each flagged field needs a tag. A missing or unreadable
    // index has its fault already and is not reported again field by field.
    if (h.hasMdx && mdx && !tags.empty()) {
        for (const DbfField& f : h.fields) {
            if (!f.hasTag) continue;
            bool found = false;
            for (const TagIndex& t : tags) found = found || EqualsNoCase(t.field, f.name);
            if (!found) {
                report.faults.push_back(path + ": field " + f.name +
                                        " has the tag flag but no tag indexes it");
            }
        }
    }
    return report;
}

}  // namespace zk::dbase
