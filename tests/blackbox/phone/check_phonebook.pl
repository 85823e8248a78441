#!/usr/bin/perl
# Checks a phonebook after a scenario with tools of other dBase programs: Perl XBase's
# index_dump must list the LNAME tag in order (byte order of the keys), one entry per record
# (a dBase index keeps the keys of deleted records, which stay in the file), each entry's key
# the LNAME of its record (read with XBase); and the table must hold as many live records as
# expected when a count is given. Prints "ok N" or dies.
#   check_phonebook.pl DIR [EXPECTED_RECORDS]
use strict;
use warnings;
use XBase;

my ($dir, $expected) = @ARGV;
my $table = XBase->new("$dir/PHONE.DBF") or die XBase->errstr;
my (%lname, $live);
for my $r (0 .. $table->last_record) {
    my ($deleted, $last) = $table->get_record($r, 'LNAME');
    $lname{$r + 1} = defined $last ? $last : '';
    ++$live unless $deleted;
}
$table->close;
open(my $dump, '-|', 'index_dump', "$dir/PHONE.MDX", 'LNAME') or die "index_dump: $!\n";
my ($previous, $count) = (undef, 0);
while (my $line = <$dump>) {
    chomp $line;
    $line =~ /^(.*?)\s*(\d+)$/ or die "index_dump: cannot read the line '$line'\n";
    my ($key, $recno) = ($1, $2);
    $key =~ s/\s+$//;
    die "LNAME out of order: '$previous' before '$key'\n"
        if defined $previous && ($previous cmp $key) > 0;
    die "entry '$key' names record $recno, which does not exist\n" unless exists $lname{$recno};
    (my $stored = $lname{$recno}) =~ s/\s+$//;
    die "entry '$key' of record $recno, whose LNAME is '$stored'\n" unless $stored eq $key;
    $previous = $key;
    ++$count;
}
close $dump or die "index_dump failed\n";
my $records = keys %lname;
die "index_dump lists $count entries for $records records\n" unless $count == $records;
die "$live live records, expected $expected\n" if defined $expected && $live != $expected;
print "ok: $count entries in order, $live live records\n";
