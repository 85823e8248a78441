#!/usr/bin/perl
# Finds the records of one last name through the table's production index with Perl's XBase
# (libdbd-xbase-perl) and prints them one a line, as `zdb find TABLE LNAME KEY` does.
#   xbase_find.pl TABLE.DBF KEY
use strict;
use warnings;
use XBase;

my ($dbf, $key) = @ARGV;
(my $mdx = $dbf) =~ s/\.dbf$/.MDX/i;
my $table = XBase->new($dbf) or die XBase->errstr;
my $cursor = $table->prepare_select_with_index([$mdx, 'LNAME']) or die $table->errstr;
$cursor->find_eq($key);
my $lname = 1;  # the field's place in the record
while (my @record = $cursor->fetch) {
    (my $value = $record[$lname]) =~ s/ +$//;
    last if $value ne $key;
    # One line a record, as zdb prints it: a memo's line ends escaped.
    print join("\t", map { my $v = defined $_ ? $_ : ""; $v =~ s/\r/\\r/g; $v =~ s/\n/\\n/g; $v }
                      @record), "\n";
}
