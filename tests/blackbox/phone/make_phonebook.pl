#!/usr/bin/perl
# Writes a phonebook the way another dBase program would: the empty address table (its DBF,
# DBT and MDX) is made by zdb, then Perl's XBase (libdbd-xbase-perl) appends the records.
# XBase writes no MDX keys, so the index is out of step with the records until zelkit's table
# engine opens the table and rebuilds it. Also writes NAMES.TXT: the last names in LNAME order
# (byte order), one a line, for the test's expectations.
#   make_phonebook.pl ZDB DIR [RECORDS]
use strict;
use warnings;
use XBase;

my ($zdb, $dir, $n) = @ARGV;
$n ||= 10000;
my $path = "$dir/PHONE.DBF";
unlink $path, "$dir/PHONE.DBT", "$dir/PHONE.MDX";
system($zdb, 'create', $path, qw(FNAME:C:15 LNAME:C:25 COMPANY:C:30 ADDR1:C:30 ADDR2:C:30
       CITY:C:20 STATE:C:2 ZIP:C:10 CONTACT:C:30 CATEGORY:C:2 P_WORK:C:20 P_HOME:C:20
       P_TECH:C:20 P_FAX:C:20 P_MODEM:C:20 NOTES:M), '--index', 'LNAME:LNAME') == 0
    or die "zdb create failed\n";

# Last names from syllables, many shared, a few SMITHs, SM... names and blanks none.
my @first = qw(AB BA CA DA EL FA GA HA JO KA LA MA NE OL PA RA SA SM SMI TA VA WA ZE);
my @second = qw(BER CK DER GAN LL MITH NES RIS SON TH TON WELL ZEL ART);
srand(1995);
my $table = XBase->new($path) or die XBase->errstr;
my @names;
for my $i (1 .. $n) {
    my $last = $i % 97 == 0 ? 'SMITH' : $first[rand @first] . $second[rand @second];
    $last .= chr(65 + $i % 26) if $i % 3 == 0;
    push @names, $last;
    my $notes = $i % 10 == 0 ? "Note for record $i\r\nsecond line\r\n" : undef;
    $table->set_record($i - 1, "F$i", $last, "COMPANY " . ($i % 100), "$i MAIN STREET", "",
        "CITY" . ($i % 500), "NY", sprintf("%05u", $i), "", "AB", sprintf("555-%04u", $i % 10000),
        "", "", "", "", $notes) or die $table->errstr;
}
$table->close;
open(my $out, '>', "$dir/NAMES.TXT") or die "$dir/NAMES.TXT: $!\n";
print $out map { "$_\n" } sort @names;
close $out;
