#!/usr/bin/perl
# Writes the benchmark's records with Perl's XBase (libdbd-xbase-perl), without an index, and
# prints the rate in the format of dbase_bench: "xbase_append N records/s (...)".
#   xbase_write.pl DIR [RECORDS]
use strict;
use warnings;
use XBase;
use Time::HiRes qw(time);

my ($dir, $n) = @ARGV;
$n ||= 100000;
my $path = "$dir/xbase";  # XBase adds .dbf and .dbt
unlink "$path.dbf", "$path.dbt";
my @names = qw(FNAME LNAME COMPANY ADDR1 ADDR2 CITY STATE ZIP CONTACT CATEGORY
               P_WORK P_HOME P_TECH P_FAX P_MODEM NOTES);
my @lengths = (15, 25, 30, 30, 30, 20, 2, 10, 30, 2, 20, 20, 20, 20, 20, 10);
my $start = time;
my $table = XBase->create(
    name => $path,
    field_names => \@names,
    field_types => [('C') x 15, 'M'],
    field_lengths => \@lengths,
    field_decimals => [(0) x 16],
) or die XBase->errstr;
for my $i (1 .. $n) {
    my $phone = sprintf("555-%04u", $i % 10000);
    my $notes = $i % 10 == 0 ? "Note for record $i\r\nsecond line" : undef;
    $table->set_record($i - 1,
        "F$i", sprintf("L%05u", ($i * 7919) % 50021), "COMPANY " . ($i % 100),
        "$i MAIN STREET", "", "CITY" . ($i % 500), "NY", sprintf("%05u", $i % 100000), "",
        "AB", $phone, $phone, "", "", "", $notes) or die $table->errstr;
}
$table->close;
my $seconds = time - $start;
printf("xbase_append %.0f records/s (%u records in %.3f s)\n", $n / $seconds, $n, $seconds);
