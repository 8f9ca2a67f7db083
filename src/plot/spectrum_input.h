// One input of the plot, whichever kind it is: a spectrum file of quor,
// or the csv of quor-spectrum.
#ifndef QUOR_PLOT_SPECTRUM_INPUT_H_
#define QUOR_PLOT_SPECTRUM_INPUT_H_

#include <cstdio>
#include <string>
#include <vector>

#include "core/design.h"
#include "plot/quor_file_reader.h"

namespace quor {

// Reads the whole of `in`, named `name` in tables and messages, adding its
// spectra to `tables`: every spectrum of a csv, or one quor file. The first
// line tells them apart: a csv's header holds commas (or follows a UTF-8
// byte order mark, which quor never writes), a quor row never does, so that
// the csv's columns may stand in any order and others may be among them.
// kMostSpectraPerPlot holds for all the tables. False with the message.
bool read_spectrum_input(std::FILE* in, const std::string& name, UnitSystem units, std::vector<SpectrumTable>& tables,
                         std::string& error);

}  // namespace quor

#endif  // QUOR_PLOT_SPECTRUM_INPUT_H_
