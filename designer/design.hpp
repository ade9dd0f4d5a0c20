// The design record: the one design the designer holds, read and assigned
// directly by every dialogue.  Lengths are inches, frequencies MHz,
// impedances ohms, whatever the unit choice.
#pragma once

#include <array>
#include <string>

#include "console/checked_math.hpp"

namespace designer {

struct Design {
    // The highest index of each table.
    static constexpr int d_top = 60;
    static constexpr int l_top = 61;
    static constexpr int cs_top = 61;

    // Design parameters.
    float F1 = 0;                      // lowest frequency of operation
    float FH = 0;                      // highest frequency of operation
    float FA = 0;                      // design highest frequency, 1.3 x FH
    float TAU = 0;                     // scaling factor
    float SIGMA = 0;                   // relative spacing factor D(1) / (2 L(1))
    float N = 0;                       // number of elements, held as a real
    float BL = 0;                      // boom length
    std::array<float, d_top + 1> D{};  // D[n]: spacing from element n to n+1
    std::array<float, l_top + 1> L{};  // L[n]: full length of element n
    float DIA = 0;                     // average element diameter
    float DIAF = 0;                    // average front-element diameter
    float DIAR = 0;                    // average rear-element diameter
    float ZCHAR = 0;                   // feeder characteristic impedance

    // Derived values.
    float GAIN = 0;                      // dBi
    float FB = 0;                        // centre of the front-to-back range, dB
    std::array<float, cs_top + 1> CS{};  // CS[n]: distance from element 1 to element n+1
    float NM1 = 0;                       // N - 1
    float BLFT = 0;                      // boom length in feet
    float LDR = 0;                       // L(1) / DIAR
    float LDF = 0;                       // L(N) / DIAF
    float CUML = 0;                      // total element length
    float ZAVF = 0;                      // average impedance of the front dipole
    float ZAVR = 0;                      // average impedance of the rear dipole
    float MSF = 0;                       // mean spacing factor SIGMA / sqrt(TAU)
    float RIN = 0;                       // input resistance
    std::string FSQ;                     // "Y" for square feedline tubing
    float FOD = 0;                       // feedline tubing diameter or square side
    float FSP = 0;                       // feedline centre-to-centre spacing

    // Status and settings.
    float PARMFLAG = 0;  // a design was entered or recalled
    float CALCFLAG = 0;  // calculated since the last parameter entry
    std::string METRIC;  // "Y": metric entry and display
    std::string DESNAME = " Untitled Design ";
    float LOG10E = 0.4342939f;

    // Working values that carry from one step to the next.
    std::string HELPANS;  // answer to the instructions question
    std::string MENUKEY;
    std::string F10ANS;
    std::string EXITKEY;
    std::string EDITKEY;
    std::string ENTERANS;
    std::string TSANS;
    std::string KNOWN;  // "Y": a known design whose D(1) is typed
    float D1K = 0;
    float D1TOL = 0;
    float D1ERR = 0;
    float SIGOPT = 0;
    float I = 0;  // shared loop index

    bool metric() const { return METRIC == "Y"; }

    // D(n), L(n) and CS(n) for a real counter: beyond a table's top is
    // "Subscript out of range".
    float D_at(double n) const { return D[console::index_of(n, d_top)]; }
    float L_at(double n) const { return L[console::index_of(n, l_top)]; }
    float CS_at(double n) const { return CS[console::index_of(n, cs_top)]; }
};

}  // namespace designer
