// The periods of a record's spectrum when none are asked for: quor's
// 149-period grid (core/spectrum_model.h), cut at the record's duration.
//
// An oscillator whose period is longer than the record has not gone
// through one free cycle before the ground stops moving: its peak is set
// by the ground's displacement, which a record's processing (its
// high-pass filter, a baseline correction) has already shaped, and says
// little about the motion's own content at that period. A period asked
// for by name is computed whatever its length.
#ifndef QUOR_RECORD_RECORD_PERIODS_H_
#define QUOR_RECORD_RECORD_PERIODS_H_

#include <string>
#include <vector>

#include "record/record_reader.h"

namespace quor {

// The grid's periods at or below the record's duration, (samples - 1) x
// step, ascending: the periods quor-record takes without --periods or
// --max-period. False, with the reason, for a record that lasts less than
// the grid's first period.
bool default_record_periods(const RecordedMotion& motion, std::vector<double>& periods, std::string& error);

// The record's duration, (samples - 1) x step; 0 for an empty record.
double record_duration(const RecordedMotion& motion);

// The grid's periods at or below `longest`, ascending (none when it is
// below the grid's first period).
std::vector<double> grid_periods_up_to(double longest);

}  // namespace quor

#endif  // QUOR_RECORD_RECORD_PERIODS_H_
