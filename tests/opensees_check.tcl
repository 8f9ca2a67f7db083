# quor-spectrum's opensees files sourced by a real Tcl interpreter, their
# lists checked against values worked out by hand.
#
#   tclsh opensees_check.tcl QUOR_SPECTRUM
set binary [file normalize [lindex $argv 0]]
set folder [file join [expr {[info exists env(TMPDIR)] ? $env(TMPDIR) : "/tmp"}] quor-tcl-[pid]]
file mkdir $folder
set failures 0
set twoPi [expr {2 * atan2(0.0, -1.0)}]

proc check {condition what} {
    global failures
    if {![uplevel 1 [list expr $condition]]} {
        puts "FAILED: [uplevel 1 [list subst $what]]"
        incr failures
    }
}

proc near {a b rel} { expr {abs($a - $b) <= $rel * abs($b)} }

# Sources a file written by quor-spectrum in a fresh interpreter; its Tn and Sa.
# The values here are the dialogue's construction's, asked for by name.
proc curve {args} {
    global binary folder
    set file [file join $folder curve.tcl]
    exec $binary --construction velocity-factor {*}$args -f opensees -o $file
    set interp [interp create]
    $interp eval [list source $file]
    set lists [list [$interp eval {set Tn}] [$interp eval {set Sa}]]
    interp delete $interp
    return $lists
}

# English 1 g, 48 in/sec, 36 in at 5 %: T1 = 2π·48/386 = 0.7813 s and
# T2 = 2π·36/48 = 4.7124 s. Sa in in/sec^2: 386 at period 0 and through
# band 1 (T <= 1/33 s); on the plateau 2π/T times 48 times the factor,
# 2.31 - 0.41 ln 5 = 1.65013045590 (median) or 1 (ground). Period 0 and
# the 149 periods of the grid, with the curve's corners merged in, none of
# them on the grid: Ta = 1/33, Tb = 1/8, Tc = T1, Td = T2, Te = 10 and
# Tf = 33 s for the median curve, T1 and T2 for the ground motion.
foreach {curveName factor points} {median 1.6501304559020191 156 ground 1.0 152} {
    lassign [curve -a 1 -v 48 -d 36 --curve $curveName] Tn Sa
    check {[llength $Tn] == $points && [llength $Sa] == $points} {$curveName: [llength $Tn] periods, [llength $Sa] values}
    check {[lindex $Tn 0] == 0 && [lindex $Sa 0] == 386} {$curveName: first point [lindex $Tn 0] [lindex $Sa 0]}
    check {[lindex $Tn 1] == 0.01} {$curveName: first period [lindex $Tn 1]}
    set plateau 0
    for {set i 1} {$i < $points} {incr i} {
        set t [lindex $Tn $i]
        set sa [lindex $Sa $i]
        check {$t > [lindex $Tn [expr {$i - 1}]]} {$curveName: periods increase at $i}
        if {$t <= 1.0 / 33.0} {
            check {[near $sa 386 1e-14]} {$curveName: band 1 at $t: $sa}
        }
        if {$t > 0.79 && $t < 4.7} {
            incr plateau
            check {[near $sa [expr {$twoPi * 48 * $factor / $t}] 1e-13]} {$curveName: plateau at $t: $sa}
        }
    }
    check {$plateau == 31} {$curveName: $plateau plateau periods}
    # 51.61 s, band 7: the ground motion 36 x 2π / T, times 2π / T.
    set t [lindex $Tn end]
    check {[near [lindex $Sa end] [expr {36 * $twoPi / $t * $twoPi / $t}] 1e-13]} {$curveName: last value}
}

# Corners that coincide are merged once, and the periods still strictly
# increase, as OpenSees requires: 1 g, 6 in/sec, 12 in gives T1 =
# 2π·6/386 = 0.0977 s below 1/8 s, so Tb = T1 = Tc, and T2 = 2π·12/6 =
# 12.57 s above 10 s, so Te = T2 = Td. Period 0, the grid, Ta, T1, T2 and Tf.
lassign [curve -a 1 -v 6 -d 12] Tn Sa
check {[llength $Tn] == 154 && [llength $Sa] == 154} {coinciding corners: [llength $Tn] periods, [llength $Sa] values}
for {set i 1} {$i < [llength $Tn]} {incr i} {
    check {[lindex $Tn $i] > [lindex $Tn [expr {$i - 1}]]} {coinciding corners: periods increase at $i}
}
foreach corner [list [expr {1.0 / 33}] [expr {$twoPi * 6 / 386}] [expr {$twoPi * 12 / 6}] 33.0] {
    set found 0
    foreach t $Tn {
        if {[near $t $corner 1e-12]} { incr found }
    }
    check {$found == 1} {corner $corner: found $found times}
}

# Metric: Sa in m/sec^2, starting at the peak ground acceleration as given.
lassign [curve --units metric -a 2 -v 0.5 -d 900 --curve sigma] Tn Sa
check {[lindex $Sa 0] == 2 && [near [lindex $Sa 1] 2 1e-14]} {metric: [lrange $Sa 0 1]}

file delete -force $folder
if {$failures > 0} {
    puts "$failures checks failed"
    exit 1
}
puts "opensees files sourced and checked"
