#!/usr/bin/perl
# Perl's XBase (libdbd-xbase-perl) as the other dBase program of the calendar's black-box test:
#   calendar_xbase.pl write FILE KEY NOTE MEMO [KEY NOTE MEMO ...]
#       writes records (memo text with \r and \n escapes) into the existing table FILE, after
#       the records it has; XBase keeps no index, so the production index is left out of step
#   calendar_xbase.pl dump FILE
#       prints each record that is not deleted as DAY<TAB>SMALL_NOTE<TAB>NOTES, with CR, LF,
#       tab and backslash escaped (\r \n \t \\)
use strict;
use warnings;
use XBase;

my ($mode, $file, @rest) = @ARGV;
my $table = XBase->new($file) or die XBase->errstr;
if ($mode eq 'write') {
    my $n = $table->last_record + 1;
    while (@rest) {
        my ($key, $note, $memo) = splice(@rest, 0, 3);
        $memo =~ s/\\r/\r/g;
        $memo =~ s/\\n/\n/g;
        $table->set_record($n++, $key, $note, $memo eq '' ? undef : $memo) or die $table->errstr;
    }
} elsif ($mode eq 'dump') {
    for my $i (0 .. $table->last_record) {
        my ($deleted, $day, $note, $memo) = $table->get_record($i, qw(DAY SMALL_NOTE NOTES));
        die $table->errstr unless defined $deleted;
        next if $deleted;
        for ($day, $note, $memo) { $_ = '' unless defined; }
        s/\s+$// for $day, $note;  # character fields are padded with blanks
        for ($day, $note, $memo) {
            s/\\/\\\\/g;
            s/\r/\\r/g;
            s/\n/\\n/g;
            s/\t/\\t/g;
        }
        print "$day\t$note\t$memo\n";
    }
} else {
    die "usage: calendar_xbase.pl write|dump FILE ...\n";
}
$table->close;
